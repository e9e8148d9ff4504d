#pragma once

#include "engine/AudioEngine.h"
#include "engine/Exporter.h"
#include "engine/KitPresets.h"
#include "engine/LiveState.h"
#include "engine/ParameterControl.h"
#include "engine/ParameterHandles.h"
#include "engine/PatternStore.h"
#include "engine/SampleBank.h"
#include "engine/SoundNames.h"
#include "engine/StateDocument.h"
#include "engine/StateStore.h"

#include <functional>

// One drum machine without a plug-in around it: its components wired together over a set of
// parameters and the state tree they live in. The plug-in's processor is an adapter around one
// (over the framework's parameter state); the offline render and the command-line tools use one
// over values of their own (HeadlessMachine).
//
// Threads: `process` runs on the audio thread (AudioEngine); `prepare` while no block runs; every
// other operation on the message thread. The two sides meet only in the hand-offs (PatternHandoff,
// SampleHandoff), the atomics of PlayRequests and LiveView, and the parameters' atomic values.
namespace zb
{
class DrumMachine
{
public:
    DrumMachine (ParameterControl& parameters, StateStore& store);

    // Called after every change the editor must show (the processor's change message).
    std::function<void()> onChange;
    // Called when a state has been loaded (the processor drops a pending regeneration).
    std::function<void()> onStateLoaded;

    // Prepares the audio side; returns the latency of the outputs in samples. `byHost` false for
    // the machine's own preparation before a host has said anything.
    int prepare (double sampleRate, int blockSize, bool byHost = true);
    double sampleRate() const noexcept { return preparedRate; }
    int latencySamples() const noexcept { return latency; }
    double hostSampleRate() const noexcept { return hostPrepared ? preparedRate : 0.0; }

    void process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, const Transport& transport,
                  const KitMixer::OwnOutputs& ownOutputs)
    {
        audio.process (buffer, midi, transport, ownOutputs);
    }

    // The saved state (message thread); loading ignores anything that is not a state of ours.
    void saveState (juce::MemoryBlock& destination) { document.save (destination); }
    void loadState (const void* data, std::size_t size);
    bool isLoadingState() const noexcept { return loadingState; }

    ParameterControl& parameters() noexcept { return parameterControl; }
    const ParameterHandles& handles() const noexcept { return parameterHandles; }
    PlayRequests& requests() noexcept { return playRequests; }
    LiveView& live() noexcept { return liveView; }
    PatternStore& patterns() noexcept { return patternStore; }
    const PatternStore& patterns() const noexcept { return patternStore; }
    SampleBank& samples() noexcept { return sampleBank; }
    const SampleBank& samples() const noexcept { return sampleBank; }
    SoundNames& names() noexcept { return soundNames; }
    const SoundNames& names() const noexcept { return soundNames; }
    KitPresets& presets() noexcept { return kitPresets; }
    const KitPresets& presets() const noexcept { return kitPresets; }
    Exporter& exporter() noexcept { return soundExporter; }
    const Exporter& exporter() const noexcept { return soundExporter; }
    AudioEngine& engine() noexcept { return audio; }
    const AudioEngine& engine() const noexcept { return audio; }

private:
    void changed() const
    {
        if (onChange != nullptr)
            onChange();
    }

    ParameterControl& parameterControl;
    ParameterHandles parameterHandles;
    PlayRequests playRequests;
    LiveView liveView;
    PatternStore patternStore;
    SampleBank sampleBank;
    SoundNames soundNames;
    KitPresets kitPresets;
    StateDocument document;
    AudioEngine audio;
    Exporter soundExporter;

    double preparedRate = 44100.0;
    int latency = 0;
    bool hostPrepared = false;
    bool loadingState = false;
};
} // namespace zb
