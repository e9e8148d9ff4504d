#pragma once

#include "sound/CircuitTools.h"
#include "sound/SampleData.h"
#include "sound/Upsampler.h"
#include "sound/Svf.h"
#include "sound/VoiceHit.h"
#include "sound/VoiceParams.h"
#include "sound/XorShift.h"

#include <array>
#include <cstdint>

namespace zb
{
// The sound generator of one of the eleven sounds: renders up to two overlapping hits of the
// sound's analog-style circuit (or its sample), then the sound's drive, resonant low-pass, LFO,
// level, pan and sends. Belongs to the audio thread: everything but prepare takes no lock, allocates
// nothing and throws nothing.
class DrumVoice
{
public:
    using Circuit = zb::Circuit;
    using Envelope = zb::Envelope;
    using Hit = VoiceHit;

    // Sets the voice index (0..10), the sample rate and the seed of the voice's random generators
    // (each voice gets its own), then resets.
    void prepare (int voice, double sampleRate, unsigned seed) noexcept;

    // Silences the voice and starts its noise and LFO generators again from the seed: after a reset
    // the same triggers render the same samples.
    void reset() noexcept;

    // The sound's parameters for the following render calls (the processor's snapshot per block).
    void setParameters (const VoiceParams& params) noexcept { blockParams = params; }

    // Starts a hit at the current position. velocity 0..1; dynamics 0..1 is how much velocity
    // changes the level; params are the hit's own (the block's, with the step's tune and decay);
    // sample is the sample of the sound's current TYPE or null. The owner keeps its own reference to
    // every sample it hands in.
    void trigger (float velocity, float dynamics, const VoiceParams& params, const SamplePtr& sample) noexcept;

    // Adds numSamples samples into the four buffers (never overwrites them), with the parameters last
    // set. echo or space may be null: that send then goes nowhere.
    void render (float* left, float* right, float* echo, float* space, int numSamples) noexcept;

    // setParameters, then render.
    void render (float* left, float* right, float* echo, float* space, int numSamples, const VoiceParams& params) noexcept
    {
        setParameters (params);
        render (left, right, echo, space, numSamples);
    }

    // Moves a voice that is not sounding on by numSamples, exactly as render would: only its LFO
    // runs. Resting stretches may be passed in any pieces, so an owner can leave a silent voice
    // alone and catch it up in one call before it sounds again or its parameters change.
    void rest (int numSamples, const VoiceParams& params) noexcept
    {
        jassert (! isActive());
        render (nullptr, nullptr, nullptr, nullptr, numSamples, params);
    }

    // Starts or speeds up the release of every sounding hit: its level falls by at least `step` per
    // sample (a choke: 1 / (seconds × sample rate)).
    void forceRelease (float step) noexcept;

    // True while a hit sounds or a hit that gave up its place still fades out.
    bool isActive() const noexcept { return hits[0].active || hits[1].active || handOverLeft > 0; }
    int numActiveHits() const noexcept { return (hits[0].active ? 1 : 0) + (hits[1].active ? 1 : 0); }
    const Hit& getHit (int slot) const noexcept { return hits[(size_t) (slot & 1)]; }
    const Hit& newestHit() const noexcept { return hits[(size_t) newest]; }
    int getNewest() const noexcept { return newest; }
    bool isPlayingSample() const noexcept { return playsSample; }
    float getLfoValue() const noexcept { return lfoValue; }
    const Svf& getFilter() const noexcept { return filter; }
    int getVoice() const noexcept { return tools.voice; }
    double getSampleRate() const noexcept { return hostRate; }
    // The rate the circuits run at: the host's, or 44.1 or 48 kHz when the host runs at two, four or
    // eight times that.
    double getVoicedRate() const noexcept { return tools.sampleRate; }

    static Circuit circuitFor (int voice, int type) noexcept;

private:
    struct CallSettings;
    struct Output;

    void startSample (Hit&, const VoiceParams&, const SamplePtr&) noexcept;
    void startCircuit (Hit&, const VoiceParams&, double decaySeconds, float tone) noexcept;
    void advanceLfo (const CallSettings&) noexcept;
    void stepLfo (const CallSettings&) noexcept;
    float currentLfoValue (int shape) const noexcept;
    void controlTick (const CallSettings&) noexcept;
    void applyVoiceFilter() noexcept;
    void runIdle (const CallSettings&, int numSamples) noexcept;
    // Up to count samples of the voice at its voiced rate into y, stopping when nothing sounds any
    // more; returns how many it made.
    int renderVoiced (const Output&, float* y, int count, float tone) noexcept;
    // Adds count samples of y at host rate from start on, through the level, pan and send gains.
    void addToOutput (const Output&, const float* y, int start, int count) noexcept;
    // fixedToo: also the filters whose cutoff does not follow the pitch, which only a new hit needs.
    void updateHitFilters (Hit&, double p, float tone, bool fixedToo) noexcept;
    // One sample of one hit; kind is the hit's circuit, or 14 for a sample.
    template <int kind> float renderHit (Hit&, double ratio, float tone) noexcept;
    // Up to count samples of one hit into x, stopping when it ends; returns how many it rendered.
    template <int kind> int renderHitRun (Hit&, double ratio, float tone, float* x, int count) noexcept;
    float renderAnyHit (Hit&, double ratio, float tone) noexcept;
    int renderAnyHitRun (Hit&, double ratio, float tone, float* x, int count) noexcept;
    float renderSampleFrame (Hit&, double frequencyFactor) noexcept;
    void endHit (Hit&) noexcept;
    // Fades a hit that must give up its slot over about a millisecond, rendered ahead into the
    // hand-over buffer that the following samples mix in.
    void handOverHit (Hit&) noexcept;
    void mixHandOver (float* x, int& sounding, int count) noexcept;

    float draw() noexcept { return tools.draw(); }

    CircuitTools tools;           // at the voiced rate
    double hostRate = 44100.0;
    unsigned seed = 0;
    VoiceParams blockParams;

    std::array<Hit, 2> hits {};
    int newest = 0;
    float lastVelocity = 0.0f;
    bool playsSample = false;

    double lfoPhase = 0.0;
    float holdValue = 0.0f, driftTarget = 0.0f, driftValue = 0.0f, perHitValue = 0.0f;
    XorShift lfoGenerator;
    float lfoValue = 0.0f;
    int controlCountdown = 0;
    double frequencyRatio = 1.0;

    // What the LFO's knobs were last and what follows from them.
    struct LfoSettings
    {
        float pitchLfo = -1.0f, filterLfo = -1.0f, lfoRate = -1.0f;
        float pitchDepth = 0.0f, filterDepth = 0.0f;
        double lfoStep = 0.0, driftFraction = 0.0;
    };
    LfoSettings lfoSettings;

    // What the latest control tick set the voice filter from; applied at once while the voice
    // sounds, or when the next hit starts sounding.
    struct VoiceFilterInputs
    {
        float cutoff = 20000.0f, depth = 0.0f, q = 0.707f, velocity = 0.0f, lfo = 0.0f;
    };
    VoiceFilterInputs voiceFilterPending;
    bool voiceFilterStale = false;

    Svf filter;

    // The hits that had to give up their slots, already faded, waiting to be mixed in.
    static constexpr int handOverSize = 512; // a power of two above a millisecond at 384 kHz
    std::array<float, handOverSize> handOver {};
    int handOverRead = 0, handOverLeft = 0;
    XorShift handOverNoise;

    // Level, pan and sends reach the output through gains that ramp to each new setting, so a knob
    // moved once per block does not step the level.
    struct Gains
    {
        float left = 0.0f, right = 0.0f, echo = 0.0f, space = 0.0f;
        bool operator!= (const Gains& o) const noexcept { return left != o.left || right != o.right || echo != o.echo || space != o.space; }
    };
    Gains gains, gainTargets, gainSteps;
    int gainRampLeft = 0;
    bool gainsLive = false; // false while silent: the next sound starts at the settings

    // From the voiced rate up to the host's, with what the host has not taken yet.
    Upsampler upsampler;
    std::array<float, Upsampler::maxFactor> pending {};
    int pendingCount = 0;
    int idleRemainder = 0; // host samples short of a whole voiced sample while idle
};
} // namespace zb
