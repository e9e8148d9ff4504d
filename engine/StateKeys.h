#pragma once

#include <juce_core/juce_core.h>

#include "engine/core/PatternModel.h"

// Names of the properties that the components keep on the state tree's root, in one place so the
// state document, presets and exports agree on them.
namespace zb::keys
{
inline const juce::Identifier seed ("seed");
inline const juce::Identifier chain ("chain");
inline const juce::Identifier chainOn ("chainOn");
inline const juce::Identifier exportBars ("exportBars");
inline const juce::Identifier presetKey ("presetKey");
inline const juce::Identifier presetName ("presetName");
inline const juce::Identifier presetCategory ("presetCategory");

// A parameter's value in the tree: a "PARAM" child with its "id" and "value".
inline const juce::Identifier param ("PARAM");
inline const juce::Identifier id ("id");
inline const juce::Identifier value ("value");

// "pattern" for slot 0, "pattern2" .. "pattern16" for the others (clamped to 0..15).
juce::Identifier slotKey (int slot);

// A sound's sample file and custom name per TYPE slot: "sample_sd", "sample_lt_1", "name_lt_2".
juce::String sampleKey (int voice, int slot);
juce::String nameKey (int voice, int slot);
} // namespace zb::keys
