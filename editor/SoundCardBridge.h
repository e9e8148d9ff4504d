#pragma once

#include "widgets/SoundCardModel.h"

class ZumbrelProcessor;

// The sound cards' view of the processor: each call forwarded to the processor's own operations
// and parameters. Message thread only.
class SoundCardBridge final : public SoundCardModel
{
public:
    explicit SoundCardBridge (ZumbrelProcessor& processor);

    juce::AudioProcessorValueTreeState& parameterState() override;
    juce::String parameterId (int sound, const juce::String& suffix) const override;
    zb::VoiceParams voiceParams (int sound) const override;
    float dynamics() const override;
    juce::String soundName (int sound) const override;
    int currentType (int sound) const override;
    zb::SamplePtr sample (int sound, int slot) const override;
    bool loadSample (int sound, const juce::File& file, int slot) override;
    void setType (int sound, int type) override;
    void removeSample (int sound) override;
    void audition (int sound) override;

private:
    ZumbrelProcessor& processor;
};
