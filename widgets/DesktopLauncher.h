#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Handing the user's folders to the desktop's file manager and web links to the browser. On Linux
// the folder or link goes to xdg-open as one argument with no shell between (a folder's name is
// the user's or a kit pack's, a link comes from the web: either may hold characters a shell would
// act on), and the launcher is not left behind as a zombie. Message thread.
namespace desktop
{
// Opens a folder in the file manager, or for a file the folder it is in. False when nothing on this
// computer can open it (no launcher), so the caller can say where the files are instead.
bool showInFileManager (const juce::File& fileOrFolder);

// Opens a web link in the default browser; false when nothing can.
bool openLink (const juce::URL& link);

// Where a file is, for a status line: its full path with the home folder written as "~".
juce::String whereIs (const juce::File& file);

// Tests put a recorder in place of the launcher: it gets what would be opened (a folder's full path
// or a link) and says whether it could. An empty function puts the real one back. Returns the one
// it replaces.
using Launcher = std::function<bool (const juce::String& target)>;
Launcher replaceLauncherForTesting (Launcher launcher);
} // namespace desktop
