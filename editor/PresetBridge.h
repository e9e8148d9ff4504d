#pragma once

#include "widgets/PresetLibrary.h"

class ZumbrelProcessor;

// The preset bar's and the kit browser's PresetLibrary over the processor's presets and the files
// on the disk. Message thread only.
class PresetBridge final : public PresetLibrary
{
public:
    explicit PresetBridge (ZumbrelProcessor& processor);

    std::vector<zb::PresetEntry> presets() const override;
    juce::StringArray favourites() const override;
    zb::PresetInfo describe (const zb::PresetEntry& entry) const override;

    juce::String currentKey() const override;
    juce::String currentName() const override;
    juce::String currentCategory() const override;

    bool load (const zb::PresetEntry& entry) override;
    void step (int delta) override;
    bool save (const juce::String& name) override;
    void toggleFavourite (const juce::String& key) override;

    zb::PresetRename rename (const zb::PresetEntry& entry, const juce::String& typedName) override;
    bool moveToTrash (const zb::PresetEntry& entry) override;

    juce::File kitsFolder() const override;
    juce::File presetsFolder() const override;

private:
    ZumbrelProcessor& processor;
};
