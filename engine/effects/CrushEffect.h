#pragma once

namespace zb
{
// Bit and rate reduction of the main pair: a sample-and-hold at the chosen rate, each held value
// quantised to a real power-of-two number of steps, blended with the dry signal.
class CrushEffect
{
public:
    // The next sample is always taken (hold phase far past any hold length), held values 0.
    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    void setBits (float newBits) noexcept { bitsSetting = newBits; }
    void setRate (float hz) noexcept { rateHzSetting = hz; }
    void setMix (float percent) noexcept { mixPercentSetting = percent; }

    // Processes the pair in place. bits is the reduction in bits (capped at 16; fractional bits give
    // fractional step counts), rateHz the hold rate (a hold never lasts less than one sample),
    // mixPercent 0..100.
    void process (float* left, float* right, int numSamples) noexcept;

    // The quantiser alone: x rounded half away from zero to a multiple of 1 / levels.
    static float quantise (float x, float levels) noexcept;
    static float levelsForBits (float bits) noexcept;

private:
    double sampleRate = 44100.0;
    float bitsSetting = 10.0f, rateHzSetting = 16000.0f, mixPercentSetting = 100.0f;
    double phase = 1.0e9;
    float heldLeft = 0.0f, heldRight = 0.0f;
};
} // namespace zb
