#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/ParameterControl.h"
#include "engine/ParameterTable.h"
#include "engine/StateStore.h"

// The parameter table as the host sees it: the layout of the framework's parameter objects made
// from the table's rows, and the machine's parameter and state interfaces over the framework's
// parameter state (every change notifies the host). Message thread.
namespace zb
{
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// The specs of a processor's ranged parameters, in parameter order; others are skipped.
std::vector<ParameterSpec> parameterSpecsOf (const juce::Array<juce::AudioProcessorParameter*>& parameters);

class PluginParameters final : public ParameterControl,
                               public StateStore,
                               private juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit PluginParameters (juce::AudioProcessorValueTreeState& state);
    ~PluginParameters() override;

    std::atomic<float>* rawValue (const juce::String& id) const override { return parameterState.getRawParameterValue (id); }
    const std::atomic<std::uint32_t>& changeCount() const noexcept override { return changes; }

    void setValue (const juce::String& id, float value) override
    {
        if (auto* parameter = parameterState.getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    void setValueInGesture (const juce::String& id, float value) override
    {
        if (auto* parameter = parameterState.getParameter (id))
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
            parameter->endChangeGesture();
        }
    }

    void resetToDefault (const juce::String& id) override
    {
        if (auto* parameter = parameterState.getParameter (id))
            parameter->setValueNotifyingHost (parameter->getDefaultValue());
    }

    juce::ValueTree& tree() override { return parameterState.state; }
    juce::ValueTree copy() override { return parameterState.copyState(); }
    void replace (const juce::ValueTree& newTree) override { parameterState.replaceState (newTree); }

private:
    // Called by the parameter state on the changing thread (the audio thread when a host automates),
    // after the new value is stored.
    void parameterChanged (const juce::String&, float) override { changes.fetch_add (1, std::memory_order_release); }

    juce::AudioProcessorValueTreeState& parameterState;
    std::atomic<std::uint32_t> changes { 0 };
};
} // namespace zb
