#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "engine/KitMixer.h"
#include "engine/OutputClearing.h"
#include "engine/PatternHandoff.h"
#include "engine/SampleBank.h"
#include "engine/Sequencer.h"

// Audio thread: one block of the machine. Takes what the message thread handed over (patterns and
// chain, samples), lets the sequencer work out the block's triggers, plays them in order between
// stretches of rendering, and lets the kit mixer finish the outputs. The plug-in's processBlock and
// the offline render both run it. prepare runs on the message thread while no block runs.
namespace zb
{
class AudioEngine
{
public:
    AudioEngine (const ParameterHandles& parameters, PlayRequests& requests, LiveView& live, PatternHandoff& patterns,
                 SampleHandoff& samples);

    // Returns the latency of the outputs in samples.
    int prepare (double sampleRate, int blockSize);

    void process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, const Transport& transport,
                  const KitMixer::OwnOutputs& ownOutputs);

    // Whether the buffer `process` gets is the same memory in every block and written by nobody
    // else (a plug-in wrapper's own), so that silent channels need not be cleared again. Set while
    // no block runs.
    void setOutputBufferIsKept (bool kept) noexcept { outputClearing.setBufferIsKept (kept); }

    void setIsolatedSound (int sound) noexcept { mixer.setIsolatedSound (sound); }
    VoiceParams readVoiceParams (int sound) const noexcept { return mixer.readVoiceParams (sound); }

    // What the audio side plays, for tests, once processing has stopped.
    const Playlist& playlistForTesting() const noexcept { return playlist; }
    const SampleTable& samplesForTesting() noexcept { return mixer.playingSamples(); }

private:
    const ParameterHandles& parameters;
    PatternHandoff& patternHandoff;
    SampleHandoff& sampleHandoff;
    Sequencer sequencer;
    KitMixer mixer;
    OutputClearing outputClearing;
    Playlist playlist {};
};
} // namespace zb
