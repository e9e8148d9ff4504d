#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "engine/LiveState.h"
#include "engine/ParameterHandles.h"
#include "engine/SampleBank.h"
#include "engine/Trigger.h"
#include "engine/effects/CrushEffect.h"
#include "engine/effects/DriveEffect.h"
#include "engine/effects/EchoEffect.h"
#include "engine/effects/LatencyDelay.h"
#include "engine/effects/PumpEffect.h"
#include "engine/effects/SpaceEffect.h"
#include "sound/DrumVoice.h"
#include "sound/VoiceParams.h"

#include <array>
#include <cstdint>

// Audio thread: the second half of a block. The eleven main voices and their layer voices render
// between the triggers into their routes (main, the kick bus, a sound's own output, the effect
// sends), then PUMP, DRIVE, CRUSH, ECHO and SPACE finish the main mix, the own outputs are delayed
// by the drive's latency to stay aligned, the master gain ramps, and the meters are raised.
// Buffers are sized in prepare; nothing allocates in a block of the announced size or less.
namespace zb
{
class KitMixer
{
public:
    // Per sound: the first channel of its own stereo output in the block's buffer when the host
    // gives it one, or -1. The sound's "out" parameter decides whether it is used.
    using OwnOutputs = std::array<int, numSounds>;

    KitMixer (const ParameterHandles& parameters, LiveView& live);

    // Prepares voices and effects; returns the latency the drive adds, in samples.
    int prepare (double sampleRate, int blockSize);

    // Grows the buffers for a host that sends a longer block than it announced.
    void ensureCapacity (int numSamples);

    // The block, in this order.
    // breakLatched: whether the sequencer holds a break in this block (it opens SPACE's send).
    void beginBlock (juce::AudioBuffer<float>& buffer, int numSamples, const OwnOutputs& ownOutputs, bool breakLatched);
    void render (int from, int to) noexcept;
    void noteTrigger (const Trigger& trigger) noexcept;   // every trigger, sounding or not: the kick drives PUMP
    void play (const Trigger& trigger) noexcept;          // choke, main voice, layer, hit counter
    void countHitWithoutSound (const Trigger& trigger) noexcept;
    void finishBlock (juce::AudioBuffer<float>& buffer, int numSamples, double tempo, bool breakLatched);

    // The channels of the block's buffer that finishBlock wrote (bit c for channel c); the others
    // hold what they held when the block began.
    std::uint64_t channelsWritten() const noexcept { return writtenChannels; }

    // The one sound an offline render lets through (-1: all). The others still play, unheard.
    void setIsolatedSound (int sound) noexcept { isolatedSound = sound >= 0 && sound < numSounds ? sound : -1; }

    // The samples the voices play; taken over from the sample bank's hand-off.
    SampleTable& playingSamples() noexcept { return samples; }

    zb::VoiceParams readVoiceParams (int sound) const noexcept;

private:
    struct Route
    {
        float* left = nullptr;
        float* right = nullptr;
        float* echo = nullptr;
        float* space = nullptr;
        int ownChannel = -1;
    };

    void takeSnapshots() noexcept;
    // Brings a main voice that rests up to the mixer's clock (see `restingSince`).
    void catchUp (int sound) noexcept;
    void routeSounds (int numSamples, const OwnOutputs& ownOutputs);
    void runEffects (int numSamples, double tempo, bool breakLatched);
    void finishOutputs (juce::AudioBuffer<float>& buffer, int numSamples);

    const ParameterHandles& parameters;
    LiveView& live;
    double sampleRate = 44100.0;

    std::array<DrumVoice, numSounds> voices {}, layerVoices {};
    // Only sounding voices are rendered: bit 2v for the main voice of sound v, bit 2v + 1 for its
    // layer, so that they add into the buses in the same order as ever. A main voice at rest still
    // owes its LFO the samples since it went quiet: they are counted on the clock (samples rendered
    // since prepare) and paid in one call when it is hit, or before its settings change. A layer at
    // rest stands still, as it always did.
    std::uint32_t soundingVoices = 0;
    std::int64_t clock = 0;
    std::array<std::int64_t, numSounds> restingSince {};
    std::array<VoiceParams, numSounds> mainSnapshots {}, layerSnapshots {};
    std::array<bool, numSounds> wantsOwnOutput {}; // each sound's "out" setting, read with the snapshots
    std::uint32_t seenChanges = 0;
    bool snapshotsTaken = false;
    std::array<Route, numSounds> routes {};
    std::array<bool, numSounds> ownOutputWasOn {};
    juce::AudioBuffer<float> kickBus { 2, 0 }, sendBus { 2, 0 }, returnBus { 2, 0 }, pumpCurve { 1, 0 };
    juce::AudioBuffer<float> ownBus { 2 * numSounds, 0 }, soloScratch { 4, 0 }, mainScratch { 2, 0 };
    int scratchCapacity = 0;
    float* mainLeft = nullptr;
    float* mainRight = nullptr;
    // What this block wrote so far: buses nobody wrote to are known to be silent, and a silent main
    // mix (no voice, every effect at rest) is neither scaled nor metered.
    bool voicesWrote = false, kickWrote = false, mainQuiet = false;
    // The kick bus and the two sends hold zeros up to these lengths: nothing wrote them since they
    // were cleared.
    int kickZeros = 0, echoZeros = 0, spaceZeros = 0;
    // Whether the voices' sends go to ECHO and SPACE in this block: a send to an effect that is off
    // (SPACE opened by a break aside) would only be cleared again.
    bool echoSends = false, spaceSends = false;
    std::uint64_t writtenChannels = 0;
    std::array<int, 256> kickOffsets {};
    int kickCount = 0;

    PumpEffect pumpEffect;
    DriveEffect driveEffect;
    CrushEffect crushEffect;
    EchoEffect echoEffect;
    SpaceEffect spaceEffect;
    LatencyDelay latencyDelay;

    SampleTable samples {};
    int isolatedSound = -1;

    juce::LinearSmoothedValue<float> masterGain;
};
} // namespace zb
