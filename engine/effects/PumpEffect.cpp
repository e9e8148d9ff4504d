/*
 * Turns each block's kick offsets into one ducking gain per sample. Each kick resets a sample
 * counter, and the counter picks a target from a linear fall and a smoothstep rise. A one-pole
 * follower moves the stored gain towards that target, so the gain and the counter carry over from
 * one block to the next.
 */
#include "engine/effects/PumpEffect.h"

#include <algorithm>
#include <cmath>

namespace zb
{
namespace
{
constexpr double pumpLengthsInQuarters[PumpEffect::numTimes] = { 0.25, 0.5, 1.0, 2.0 };

// Negative offsets count as sample 0. Offsets at or past the block length never match, since the
// caller only asks about indices below it.
bool kickAt (int sample, const int* offsets, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        if (std::max (offsets[i], 0) == sample)
            return true;
    return false;
}
} // namespace

void PumpEffect::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    reset();
}

void PumpEffect::reset() noexcept
{
    samplesSinceKick = 1.0e9;
    gain = 1.0f;
}

float PumpEffect::process (float* curveOut, int numSamples, const int* kickOffsets, int numKicks) noexcept
{
    const float amountPercent = amountPercentSetting;
    const int timeIndex = timeIndexSetting;
    const double tempo = tempoSetting;
    if (kickOffsets == nullptr)
        numKicks = 0;

    const double depth = std::clamp ((double) amountPercent, 0.0, 100.0) / 100.0 * 0.95;
    const double attack = 0.0015 * sampleRate;
    const double beats = pumpLengthsInQuarters[std::clamp (timeIndex, 0, numTimes - 1)];
    // For example, a quarter note at 120 bpm and 44.1 kHz lasts 0.5 s, which is 22050 samples, so
    // the release is 22050 − 66.15 samples.
    const double cycle = beats * 60.0 / (tempo > 30.0 ? tempo : 30.0) * sampleRate;
    const double release = std::max (std::max (cycle, 64.0) - attack, 1.0);
    // The follower has a time constant of 0.4 ms: about 17.6 samples at 44.1 kHz, which gives
    // follow ≈ 0.055.
    const double follow = 1.0 - std::exp (-1.0 / (sampleRate * 0.0004));

    float smallest = 1.0f;

    for (int k = 0; k < numSamples; ++k)
    {
        if (numKicks > 0 && kickAt (k, kickOffsets, numKicks))
            samplesSinceKick = 0.0;

        double shape;
        if (samplesSinceKick < attack)
        {
            shape = samplesSinceKick / attack;
        }
        else
        {
            const double x = std::min (1.0, (samplesSinceKick - attack) / release);
            // Smoothstep falls from 1 to 0. Because x is capped at 1, the idle count of 1e9 gives
            // shape 0 and a target of 1.
            shape = 1.0 - (3.0 - 2.0 * x) * x * x;
        }

        const double target = 1.0 - depth * shape;
        gain += (float) (follow * (target - (double) gain));
        curveOut[k] = gain;
        smallest = std::min (smallest, gain);
        samplesSinceKick += 1.0;
    }

    return numSamples > 0 ? smallest : gain;
}
} // namespace zb
