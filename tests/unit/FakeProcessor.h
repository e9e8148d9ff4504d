#pragma once

// An audio processor that does nothing, so that parameters made for a test have a processor to
// report their gestures through, as in a host.

#include "engine/plugin/PluginParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace fake
{
class ProcessorStub : public juce::AudioProcessor
{
public:
    explicit ProcessorStub (juce::String stubName) : name (std::move (stubName)) {}

    const juce::String getName() const override { return name; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    juce::String name;
};

// An audio processor that only owns the machine's parameters, as a host would see them.
class ParameterOwner : public ProcessorStub
{
public:
    ParameterOwner() : ProcessorStub ("parameter owner") {}

    juce::AudioProcessorValueTreeState state { *this, nullptr, "ZUMBREL", zb::createParameterLayout() };

    float value (const juce::String& id) const { return state.getRawParameterValue (id)->load(); }
    void set (const juce::String& id, float v)
    {
        auto* p = state.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (v));
    }
};
} // namespace fake
