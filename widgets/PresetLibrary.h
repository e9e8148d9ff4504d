#pragma once

#include "storage/PresetFiles.h"
#include "storage/Presets.h"

#include <vector>

// What the preset bar and the kit browser need of the machine's presets: the list on the disk,
// the favourites, the current preset, and loading, stepping, saving and starring, which change the
// machine and end with its change message. Reads the disk on every call. Message thread only.
class PresetLibrary
{
public:
    virtual ~PresetLibrary() = default;

    virtual std::vector<zb::PresetEntry> presets() const = 0;
    virtual juce::StringArray favourites() const = 0;
    virtual zb::PresetInfo describe (const zb::PresetEntry& entry) const = 0;

    // The current preset: its key, and the name and category the machine shows for it.
    virtual juce::String currentKey() const = 0;
    virtual juce::String currentName() const = 0;
    virtual juce::String currentCategory() const = 0;

    // False when the preset could not be loaded (its file is gone or unreadable).
    virtual bool load (const zb::PresetEntry& entry) = 0;
    // The preset `delta` places away in the list, skipping those that fail to load.
    virtual void step (int delta) = 0;
    // The sound as it is now as one of the user's presets; false when nothing was saved.
    virtual bool save (const juce::String& name) = 0;
    virtual void toggleFavourite (const juce::String& key) = 0;

    // The user's own preset files: renamed (the current preset follows its new name) or moved to
    // the trash.
    virtual zb::PresetRename rename (const zb::PresetEntry& entry, const juce::String& typedName) = 0;
    virtual bool moveToTrash (const zb::PresetEntry& entry) = 0;

    // The folders of the user's kits and presets.
    virtual juce::File kitsFolder() const = 0;
    virtual juce::File presetsFolder() const = 0;
};
