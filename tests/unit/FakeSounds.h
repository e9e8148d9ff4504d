#pragma once

// A stand-in for the machine behind the sound faces: the machine's real parameters (so knobs and
// switches bind as they do in the editor), names and sample files the test sets, and a record of
// the sounds asked to play.

#include "FakeProcessor.h"

#include "widgets/SoundView.h"

#include <array>
#include <vector>

namespace fake
{
class Sounds : public SoundView
{
public:
    ParameterOwner owner;
    std::array<juce::String, zb::numSounds> names { "BASS DRUM", "SNARE", "LOW TOM", "MID TOM", "HI TOM", "RIM SHOT",
                                                    "HAND CLAP", "CLOSED HAT", "OPEN HAT", "CRASH", "RIDE" };
    std::array<std::array<juce::String, 3>, zb::numSounds> samples {};
    std::vector<int> auditions;

    juce::AudioProcessorValueTreeState& parameterState() override { return owner.state; }
    juce::String soundName (int sound, bool shortForm) const override
    {
        return shortForm ? juce::String (zb::info (sound).code) : names[(size_t) zb::clampSound (sound)];
    }
    juce::String sampleFileName (int sound, int type) const override { return samples[(size_t) sound][(size_t) type]; }
    void audition (int sound) override { auditions.push_back (sound); }
};
} // namespace fake
