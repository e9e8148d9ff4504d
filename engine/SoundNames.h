#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "engine/SampleBank.h"

#include <functional>

// The names the sounds show: the user's own names per sound and TYPE slot, kept in the state tree,
// and the automatic names made from the TYPE and the played sample's file name. Message thread.
namespace zb
{
class SoundNames
{
public:
    SoundNames (juce::ValueTree& state, const SampleBank& samples, const ParameterControl& parameters, std::function<void()> onChange);

    juce::String getAutomaticName (int voice) const;
    juce::String getSoundName (int voice, bool shortForm) const;

    // Up to 24 characters; an empty name, or the automatic one, removes the custom name.
    void setCustomName (int voice, juce::String name);

    // The "NAME" children of a kit document: custom names per sound and slot.
    void applyNames (const juce::XmlElement& kit);

    static constexpr int maxCustomNameLength = 24;

private:
    juce::String playedSampleName (int voice, int type) const;

    juce::ValueTree& state;
    const SampleBank& samples;
    const ParameterControl& parameters;
    std::function<void()> onChange;
};
} // namespace zb
