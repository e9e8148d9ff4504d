#pragma once

namespace zb
{
// The kick-triggered ducking curve. Every bass-drum hit restarts a short fall (1.5 ms) and a
// smoothstep recovery that lasts one chosen note value; the curve is one gain per sample that the
// caller multiplies into everything that should duck.
class PumpEffect
{
public:
    static constexpr int numTimes = 4; // "1/16", "1/8", "1/4", "1/2"

    // Stores the rate and goes idle. No allocation.
    void prepare (double sampleRate) noexcept;

    // Idle: no kick heard for ages, gain 1.
    void reset() noexcept;

    // The pump is switched off: same idle state, so switching on again starts from unity gain.
    void setOff() noexcept { reset(); }

    // Writes numSamples gains into curveOut. kickOffsets holds the sample offsets (within this block)
    // of every bass-drum trigger, in any order; a negative offset counts as 0 and offsets at or past
    // numSamples are ignored. amountPercent 0..100, timeIndex 0..3 (clamped), tempo in beats per
    // minute (the host's when it gives one, floored at 30). Returns the smallest gain of the block,
    // so the depth to show is 1 − the result.
    void setAmount (float percent) noexcept { amountPercentSetting = percent; }
    void setTime (int index) noexcept { timeIndexSetting = index; }
    void setTempo (double bpm) noexcept { tempoSetting = bpm; }

    float process (float* curveOut, int numSamples, const int* kickOffsets, int numKicks) noexcept;

    float getGain() const noexcept { return gain; }
    double getSamplesSinceKick() const noexcept { return samplesSinceKick; }

private:
    double sampleRate = 44100.0;
    float amountPercentSetting = 50.0f;
    int timeIndexSetting = 2;
    double tempoSetting = 120.0;
    double samplesSinceKick = 1.0e9;
    float gain = 1.0f;
};
} // namespace zb
