#pragma once

#include "sound/SampleData.h"
#include "sound/SquareBank.h"
#include "sound/Svf.h"
#include "sound/TurningSines.h"

#include <array>
#include <cstdint>

namespace zb
{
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

    void start (float newMultiplier) noexcept
    {
        level = 1.0f;
        multiplier = newMultiplier;
    }

    void fall() noexcept
    {
        level *= multiplier;
        // Some envelopes outlive the others by far (the kick's pitch sweep keeps its hit alive after
        // the body has gone): stop at -400 dB so nothing downstream sinks into subnormals.
        if (level < 1.0e-20f)
            level = 0.0f;
    }
};

// One sounding hit of a drum voice: a circuit's oscillators, filters and envelopes, or a sample's
// playback position.
struct VoiceHit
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
    double endFadeFrames = 0.0;  // reversed: the fade-out before the start offset, in frames
    int age = 0;                 // samples rendered so far
    int clapSpacing = 0;         // samples between claps
    int type = 0;                // 0..2
    std::array<double, 2> bodyPhase {};
    std::array<double, 4> extraPhase {};
    TurningSines turning;        // the steady pair of the circuits that have one
    SquareBank squares;
    Svf filterA, filterB, filterC;
    double filterPitch = 0.0;    // the pitch factor and tone the filters were last set for
    float filterTone = -1.0f;
    SamplePtr sample;            // null for a circuit hit
    double position = 0.0;       // frames
    int holdSamples = 0;
};
} // namespace zb
