/*
 * Crushes a stereo pair in place. prepare stores the rate and resets, so the first processed
 * sample is always captured. process holds each captured pair for sampleRate / rateHz samples,
 * quantises it, and blends it with the dry signal.
 */
#include "engine/effects/CrushEffect.h"

#include <algorithm>
#include <cmath>

namespace zb
{
void CrushEffect::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    reset();
}

void CrushEffect::reset() noexcept
{
    phase = 1.0e9;
    heldLeft = 0.0f;
    heldRight = 0.0f;
}

float CrushEffect::levelsForBits (float bits) noexcept
{
    // Example: 10 bits gives 2^9 = 512 steps per unit. Anything above 16 bits counts as 16.
    return (float) std::pow (2.0, (double) std::min (bits, 16.0f) - 1.0);
}

float CrushEffect::quantise (float x, float levels) noexcept
{
    // std::round rounds halves away from zero, as the old converters did.
    return std::round (x * levels) / levels;
}

void CrushEffect::process (float* left, float* right, int numSamples) noexcept
{
    const float bits = bitsSetting;
    const float rateHz = rateHzSetting;
    const float mixPercent = mixPercentSetting;
    // Example: 44100 / 16000 gives a hold of 2.76 samples. Rates below 1 Hz count as 1 Hz.
    const double hold = std::max (sampleRate / std::max ((double) rateHz, 1.0), 1.0);
    const float levels = levelsForBits (bits);
    const float mix = mixPercent / 100.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        phase += 1.0;
        if (phase >= hold)
        {
            // Keeps only the fractional overshoot, so captures average out to rateHz. Example: a
            // phase of 3.0 with a hold of 2.76 leaves 0.24.
            phase -= hold * std::floor (phase / hold);
            heldLeft = quantise (left[i], levels);
            heldRight = quantise (right[i], levels);
        }

        left[i] += mix * (heldLeft - left[i]);
        right[i] += mix * (heldRight - right[i]);
    }
}
} // namespace zb
