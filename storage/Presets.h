#pragma once

#include <juce_core/juce_core.h>

#include "engine/core/PatternModel.h"

#include <array>
#include <utility>
#include <vector>

// Presets: the whole sound of the machine, from a factory synth kit, a sample-kit folder or a kit
// file of the user's. The keys say which: "factory:" + kit name, "kit:" + folder name (a folder
// directly in the user's or the factory "Kits" folder), "user:" + file name in the "Presets"
// folder, and "folder:" + full path for a kit folder dropped from anywhere else (never listed).
namespace zb
{
struct PresetEntry
{
    juce::String key;
    juce::String name;
    juce::String category;  // "SYNTH KITS", "SAMPLE KITS" or "MY PRESETS"
    juce::File file;        // the kit folder or the preset file; none for factory kits
    juce::String pack;      // the kit browser's group; empty for the user's presets
};

// What a preset would sound like, worked out without loading it.
struct PresetInfo
{
    struct Sound
    {
        juce::String name;    // the name the sound would show
        bool sample = false;  // the sound would play a sample
    };

    std::array<Sound, numSounds> sounds {};
    juce::StringArray effects;  // "DRIVE", "CRUSH", "ECHO 3/16", "SPACE": those that would be on
};

// A synth kit built into the program: every sound parameter at its default, then these values
// (parameter id, value in the parameter's own units) in this order.
struct FactoryKit
{
    juce::String name;
    std::vector<std::pair<juce::String, float>> values;
};

constexpr const char* factoryKeyPrefix = "factory:";
constexpr const char* kitKeyPrefix = "kit:";
constexpr const char* userKeyPrefix = "user:";
constexpr const char* folderKeyPrefix = "folder:";
constexpr const char* defaultPresetKey = "factory:Warehouse 909";

constexpr const char* synthKitsCategory = "SYNTH KITS";
constexpr const char* sampleKitsCategory = "SAMPLE KITS";
constexpr const char* myPresetsCategory = "MY PRESETS";
constexpr const char* ownPack = "ZUMBREL";
constexpr const char* myKitsPack = "MY KITS";

// The ten factory synth kits, built on first use.
const std::vector<FactoryKit>& factoryKits();

// Factory kits, then the sample kits of both "Kits" folders (grouped by pack), then the user's
// preset files. Reads the disk on every call.
std::vector<PresetEntry> listPresets();

// Reads the disk; changes nothing.
PresetInfo describePreset (const PresetEntry& entry);

// A kit file as a preset of the user's, wherever it lies: key "user:" + its file name, named by
// the file without its extension, in "MY PRESETS".
PresetEntry userPresetEntry (const juce::File& kitFile);
} // namespace zb
