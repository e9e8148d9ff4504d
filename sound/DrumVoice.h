#pragma once

#include "sound/BlepSquare.h"
#include "sound/SampleData.h"
#include "sound/Svf.h"
#include "sound/VoiceParams.h"
#include "sound/XorShift.h"

#include <array>
#include <cstdint>

namespace zb
{
// The sound generator of one of the eleven sounds: renders up to two overlapping hits of the
// sound's analog-style circuit (or its sample), then the sound's drive, resonant low-pass, LFO,
// level, pan and sends. Belongs to the audio thread: trigger and render take no lock, allocate
// nothing and throw nothing.
class DrumVoice
{
public:
    // The recipe a hit plays: the sound, and for the toms, rim shot and cymbal the TYPE.
    enum class Circuit : std::uint8_t
    {
        bassDrum, snare, tom, conga, bongo, rim, clave, cowbell, clap, hat, crash, shaker, tambourine, ride
    };

    // An exponential envelope: multiplied by its multiplier once per sample after its level was used.
    struct Envelope
    {
        float level = 0.0f;
        float multiplier = 0.0f;

        void fall() noexcept
        {
            level *= multiplier;
            // Some envelopes outlive the others by far (the kick's pitch sweep keeps its hit alive after
            // the body has gone): stop at -400 dB so nothing downstream sinks into subnormals.
            if (level < 1.0e-20f)
                level = 0.0f;
        }
    };

    // One sounding hit.
    struct Hit
    {
        bool active = false;
        Circuit circuit = Circuit::bassDrum;
        double pitch = 1.0;          // from the step's own tune, fixed at trigger
        float gain = 0.0f;           // velocity gain with jitter
        float velocity = 1.0f;
        Envelope env1, env2, env3, env4, env5; // env1 is the amplitude; the others depend on the circuit
        float releaseLevel = 1.0f;
        float releaseStep = 0.0f;    // 0 while not releasing
        float attackLevel = 0.0f;
        float attackStep = 1.0f;
        float detune = 1.0f;         // ratio, within one cent
        float pitchEnvLevel = 0.0f;
        float pitchEnvMultiplier = 0.0f;
        float pitchEnvDepth = 0.0f;  // semitones
        bool reverse = false;
        double startOffset = 0.0;    // frames
        int age = 0;                 // samples rendered so far
        int clapSpacing = 0;         // samples between claps
        int type = 0;                // 0..2
        std::array<double, 2> bodyPhase {};
        std::array<double, 4> extraPhase {};
        std::array<BlepSquare, 6> squares {};
        Svf filterA, filterB, filterC;
        double filterPitch = 0.0;    // the pitch factor and tone the filters were last set for
        float filterTone = -1.0f;
        SamplePtr sample;            // null for a circuit hit
        double position = 0.0;       // frames
        int holdSamples = 0;
    };

    // Sets the voice index (0..10) and sample rate and silences the voice; each voice gets its own seed.
    void prepare (int voice, double sampleRate, unsigned seed) noexcept;

    // Starts a hit at the current position. velocity 0..1; dynamics 0..1 is how much velocity
    // changes the level; sample is the sample of the sound's current TYPE or null. The owner keeps
    // its own reference to every sample it hands in.
    void trigger (float velocity, float dynamics, const VoiceParams& params, const SamplePtr& sample) noexcept;

    // Adds numSamples samples into the four buffers (never overwrites them).
    void render (float* left, float* right, float* echo, float* space, int numSamples, const VoiceParams& params) noexcept;

    // Starts or speeds up the release of every sounding hit: its level falls by at least `step` per
    // sample (a choke: 1 / (seconds × sample rate)).
    void forceRelease (float step) noexcept;

    bool isActive() const noexcept { return hits[0].active || hits[1].active; }
    int numActiveHits() const noexcept { return (hits[0].active ? 1 : 0) + (hits[1].active ? 1 : 0); }
    const Hit& getHit (int slot) const noexcept { return hits[(size_t) (slot & 1)]; }
    const Hit& newestHit() const noexcept { return hits[(size_t) newest]; }
    int getNewest() const noexcept { return newest; }
    bool isPlayingSample() const noexcept { return playsSample; }
    float getLfoValue() const noexcept { return lfoValue; }
    const Svf& getFilter() const noexcept { return filter; }
    int getVoice() const noexcept { return voice; }
    double getSampleRate() const noexcept { return sampleRate; }

    static Circuit circuitFor (int voice, int type) noexcept;

private:
    struct CallSettings;
    struct Output;

    void startSample (Hit&, const VoiceParams&, const SamplePtr&) noexcept;
    void startCircuit (Hit&, const VoiceParams&, double decaySeconds, float tone) noexcept;
    void advanceLfo (const CallSettings&) noexcept;
    void controlTick (const CallSettings&) noexcept;
    void applyVoiceFilter() noexcept;
    void runIdle (const CallSettings&, int numSamples) noexcept;
    void renderRun (const Output&, int start, int count, float tone) noexcept;
    // fixedToo: also the filters whose cutoff does not follow the pitch, which only a new hit needs.
    void updateHitFilters (Hit&, double p, float tone, bool fixedToo) noexcept;
    // One sample of one hit; kind is the hit's circuit, or 14 for a sample.
    template <int kind> float renderHit (Hit&, double ratio, float tone) noexcept;
    template <int kind> float renderCircuit (Hit&, double frequencyFactor, float tone) noexcept;
    // Up to count samples of one hit into x, stopping when it ends; returns how many it rendered.
    template <int kind> int renderHitRun (Hit&, double ratio, float tone, float* x, int count) noexcept;
    float renderAnyHit (Hit&, double ratio, float tone) noexcept;
    int renderAnyHitRun (Hit&, double ratio, float tone, float* x, int count) noexcept;
    float renderSampleFrame (Hit&, double frequencyFactor) noexcept;
    void endHit (Hit&) noexcept;

    float noise() noexcept { return noiseGenerator.draw(); }
    float sine (double& phase, double frequency) const noexcept;
    float square (BlepSquare& osc, double frequency) const noexcept { return osc.process (frequency * inverseSampleRate); }
    float t60 (double seconds) const noexcept;
    float tau (double seconds) const noexcept;
    void setFilter (Svf&, double cutoff, double q) const noexcept;

    int voice = 0;
    double sampleRate = 44100.0;
    double inverseSampleRate = 1.0 / 44100.0;
    int bassHoldSamples = 0;  // the kick's body holds its level this long before it decays
    int clickSamples = 0;     // length of the kick's click ramp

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

    // What the latest control tick set the voice filter from; applied at once while the voice
    // sounds, or when the next hit starts sounding.
    struct VoiceFilterInputs
    {
        float cutoff = 20000.0f, depth = 0.0f, q = 0.707f, velocity = 0.0f, lfo = 0.0f;
    };
    VoiceFilterInputs voiceFilterPending;
    bool voiceFilterStale = false;

    XorShift noiseGenerator;
    Svf filter;
};
} // namespace zb
