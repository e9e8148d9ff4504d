#pragma once

#include <juce_core/juce_core.h>

// Words in the machine's texts that depend on where it runs: the modifier keys as this platform's
// keyboards name them, and the music host, named generically since the machine runs in any.
namespace wording
{
// The key JUCE reports as Alt ("Option" on a Mac), as in "Alt-click".
inline juce::String altKey()
{
   #if JUCE_MAC
    return "Option";
   #else
    return "Alt";
   #endif
}

// The key JUCE reports as command ("Cmd" on a Mac, Ctrl elsewhere), as in "Ctrl-click".
inline juce::String commandKey()
{
   #if JUCE_MAC
    return "Cmd";
   #else
    return "Ctrl";
   #endif
}

// The file manager as this platform names it, and the key that shows a file in it.
inline juce::String fileManager()
{
   #if JUCE_MAC
    return "the Finder";
   #else
    return "the file manager";
   #endif
}

inline juce::String showInFileManagerKey()
{
   #if JUCE_MAC
    return "SHOW IN FINDER";
   #else
    return "SHOW IN FOLDER";
   #endif
}

inline const char* const host = "your host";
inline const char* const daw = "your DAW";
} // namespace wording
