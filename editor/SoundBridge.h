#pragma once

#include "widgets/SoundView.h"

class ZumbrelProcessor;

// The sound faces' view of the processor: its parameters, its sound names and sample table, and
// the audition request the audio thread takes. Message thread only.
class SoundBridge final : public SoundView
{
public:
    explicit SoundBridge (ZumbrelProcessor& processor);

    juce::AudioProcessorValueTreeState& parameterState() override;
    juce::String soundName (int sound, bool shortForm) const override;
    juce::String sampleFileName (int sound, int type) const override;
    void audition (int sound) override;

private:
    ZumbrelProcessor& processor;
};
