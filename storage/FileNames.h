#pragma once

#include <juce_core/juce_core.h>

// Names the user types that become names of files. A name is always one entry of a folder, never a
// path: the framework reads a leading "~" as a home folder and a "/" as a folder.
namespace zb
{
// The most bytes one folder entry's name may have on the file systems the program writes to.
constexpr int maxFileNameBytes = 255;

// `name` as the framework's legal file name, cut at a character boundary so that with `extension`
// (".zbkit") it fits in maxFileNameBytes of UTF-8; spaces left at the end of a cut go too. Empty when
// nothing is left.
juce::String fittingFileName (const juce::String& name, const juce::String& extension);

// The entry called exactly `fileName` inside `folder`. An invalid file for a name that is no single
// entry (empty, ".", "..", or holding "/").
juce::File childFileNamed (const juce::File& folder, const juce::String& fileName);
} // namespace zb
