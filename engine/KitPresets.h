#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "engine/ParameterControl.h"
#include "engine/SampleBank.h"
#include "engine/SoundNames.h"
#include "storage/Presets.h"

#include <functional>

// Presets and sample kits as the machine loads and saves them (message thread): resetting the
// sound, loading a kit folder, a factory kit or a kit file, saving the sound as a kit file,
// stepping through the preset list, favourites, and the current preset's label in the state tree.
// Loading replaces the whole sound: the sound parameters (set with host notification), the samples
// and the custom names; patterns, tempo, mixer and pump stay.
namespace zb
{
class KitPresets
{
public:
    KitPresets (juce::ValueTree& state, ParameterControl& parameters, SampleBank& samples, SoundNames& names,
                std::function<void()> onChange);

    // The ids that make up a preset, in the order a kit file stores them.
    static juce::StringArray soundParameterIds();

    void resetSound();
    int loadSampleKit (juce::File folder);
    bool loadPreset (PresetEntry entry);
    bool savePreset (juce::String name);
    void stepPreset (int delta);
    void toggleFavorite (juce::String key);
    void setCurrentPreset (juce::String key, juce::String name, juce::String category);
    juce::String getPresetKey() const;
    void notePresetRenamed (juce::String oldKey, PresetEntry newEntry);

private:
    juce::ValueTree& state;
    ParameterControl& parameters;
    SampleBank& samples;
    SoundNames& names;
    std::function<void()> onChange;
};
} // namespace zb
