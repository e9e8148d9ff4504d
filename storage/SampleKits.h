#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// A sample kit is any folder whose audio files name the machine's sounds ("BD.wav", "Snare 2.aif").
namespace zb
{
// One audio file of a kit folder and the sound its name names (-1 for none).
struct KitFileMatch
{
    int voice = -1;
    juce::File file;
};

// The audio files directly inside `folder` (no subfolders, no hidden files), sorted by full path
// ignoring case, each with the sound its name names. Files that name no sound are in the list too.
std::vector<KitFileMatch> matchKitFiles (const juce::File& folder);

// True when at least one audio file directly inside `folder` names a sound; stops at the first.
bool folderHasKitSamples (const juce::File& folder);
} // namespace zb
