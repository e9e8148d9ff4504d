/*
 * Serves the preset bar and kit browser through the PresetLibrary interface. Listing, favourites,
 * descriptions, renaming, trashing and the folders go straight to the storage functions. Loading,
 * stepping, saving, favouriting and the current preset's key go through the processor, and name
 * and category are read from its state. It holds only a reference, so the processor must outlive
 * it.
 */
#include "editor/PresetBridge.h"

#include "engine/StateKeys.h"
#include "engine/plugin/ZumbrelProcessor.h"
#include "storage/Favorites.h"
#include "storage/Folders.h"

PresetBridge::PresetBridge (ZumbrelProcessor& p) : processor (p) {}

std::vector<zb::PresetEntry> PresetBridge::presets() const { return zb::listPresets(); }
juce::StringArray PresetBridge::favourites() const { return zb::readFavorites(); }
zb::PresetInfo PresetBridge::describe (const zb::PresetEntry& entry) const { return zb::describePreset (entry); }

juce::String PresetBridge::currentKey() const { return processor.getPresetKey(); }

// A state without a stored preset name reads as "Warehouse 909".
juce::String PresetBridge::currentName() const
{
    const auto& state = processor.parameters.state;
    return state.hasProperty (zb::keys::presetName) ? state[zb::keys::presetName].toString() : juce::String ("Warehouse 909");
}

juce::String PresetBridge::currentCategory() const
{
    const auto& state = processor.parameters.state;
    // A missing category falls back to the synth kits category.
    return state.hasProperty (zb::keys::presetCategory) ? state[zb::keys::presetCategory].toString()
                                                        : juce::String (zb::synthKitsCategory);
}

bool PresetBridge::load (const zb::PresetEntry& entry) { return processor.loadPreset (entry); }
void PresetBridge::step (int delta) { processor.stepPreset (delta); }
bool PresetBridge::save (const juce::String& name) { return processor.savePreset (name); }
void PresetBridge::toggleFavourite (const juce::String& key) { processor.toggleFavorite (key); }

zb::PresetRename PresetBridge::rename (const zb::PresetEntry& entry, const juce::String& typedName)
{
    auto result = zb::renameUserPreset (entry, typedName);
    // Only a completed rename is reported to the processor, with the old key and the new entry.
    // Every outcome is passed back to the caller unchanged.
    if (result.outcome == zb::PresetRename::Outcome::renamed)
        processor.notePresetRenamed (entry.key, result.entry);
    return result;
}

bool PresetBridge::moveToTrash (const zb::PresetEntry& entry) { return zb::trashUserPreset (entry); }

juce::File PresetBridge::kitsFolder() const { return zb::kitsFolder(); }
juce::File PresetBridge::presetsFolder() const { return zb::presetsFolder(); }
