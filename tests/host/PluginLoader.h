#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace zbhost
{
// A plug-in instance together with the format that created it. The format is declared first so
// that the instance is destroyed before it: the hosted module must not be unloaded under a live instance.
struct LoadedPlugin
{
    std::unique_ptr<juce::AudioPluginFormat> format;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::String error;

    explicit operator bool() const noexcept { return instance != nullptr; }
    juce::AudioPluginInstance* operator->() const noexcept { return instance.get(); }
    juce::AudioPluginInstance& operator*() const noexcept { return *instance; }
};

constexpr double hostSampleRate = 48000.0;
constexpr int hostBlockSize = 512;

// Load the VST3 built next to this test from its bundle path, synchronously on the message thread.
LoadedPlugin loadVst3();

// Load the LV2 built next to this test by its URI, after pointing the format at the build's LV2 folder.
LoadedPlugin loadLv2();

// The plug-in's own parameters as the host lists them, without the bypass switch that the VST3
// wrapper adds when a processor has none.
std::vector<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance&);

// The instance's state as the host saves it.
juce::MemoryBlock stateOf (juce::AudioPluginInstance&);

// The parameter whose host-visible name is `name`, or null.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance&, const juce::String& name);

// A transport that a test moves by hand: fixed tempo and 4/4, position advanced per block.
class TestPlayHead final : public juce::AudioPlayHead
{
public:
    double bpm = 124.0;
    double sampleRate = hostSampleRate;
    std::int64_t timeInSamples = 0;
    bool isPlaying = true;

    void advance (int numSamples) noexcept { timeInSamples += numSamples; }

    juce::Optional<PositionInfo> getPosition() const override;
};

// Prepare the instance with every output bus enabled and run `numBlocks` blocks of the play head's
// transport, with a drum note at the start. Returns false if any output sample is not finite.
bool runBlocks (juce::AudioPluginInstance&, TestPlayHead&, int numBlocks);
} // namespace zbhost
