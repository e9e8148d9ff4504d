#pragma once

#include "storage/Presets.h"

// The user's own preset files ("MY PRESETS") given a new name or moved to the trash, with the
// favourites kept in step. Message thread.
namespace zb
{
struct PresetRename
{
    enum class Outcome
    {
        renamed,    // `entry` is the preset under its new name
        unchanged,  // the name was empty, or the legal form of the old one
        nameTaken,  // another preset has the name; `name` is the one that was tried
        failed      // the file could not be moved; nothing changed
    };

    Outcome outcome = Outcome::unchanged;
    PresetEntry entry;
    juce::String name;
};

// The preset file of `entry` under the name the user typed, trimmed and made one legal file name
// that fits the folder entry. The kit file's own "name" follows when it can be read; a starred
// preset stays starred under its new key.
PresetRename renameUserPreset (const PresetEntry& entry, const juce::String& typedName);

// The preset file of `entry` into the trash; the favourites forget its key. False when the file is
// missing or stays where it was (nothing else changes then).
bool trashUserPreset (const PresetEntry& entry);
} // namespace zb
