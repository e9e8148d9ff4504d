#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zb
{
// One channel of the output meter, in dB: the falling level and the slower peak-hold.
struct MeterChannel
{
    float level = -60.0f;
    float hold = -60.0f;
};

constexpr float meterFloorDb = -60.0f;
constexpr float meterFallPerTick = 1.6f;
constexpr float meterHoldFallPerTick = 0.35f;

// A linear peak in dB, never below the floor (silence is the floor).
float peakToDecibels (float linearPeak) noexcept;

// One timer tick: the level falls by 1.6 dB unless the new peak is higher; the hold falls by
// 0.35 dB unless the level is higher.
MeterChannel meterTick (MeterChannel previous, float linearPeak) noexcept;
} // namespace zb

// The stereo output meter: two bars with a peak-hold mark each, and the higher hold as text.
class OutputMeter : public juce::Component
{
public:
    OutputMeter() = default;

    // The four values in dB, as the panel works them out.
    void setValues (float leftLevel, float rightLevel, float leftHold, float rightHold);

    // Applies one tick of the ballistics to the peaks read since the last tick and repaints when a
    // bar or a hold mark moved visibly. Returns whether it repainted.
    bool tick (float leftPeak, float rightPeak);

    zb::MeterChannel getLeft() const noexcept { return left; }
    zb::MeterChannel getRight() const noexcept { return right; }

    juce::String getReadout() const;   // "-inf dB" or the higher hold: "-3.2 dB"

    void paint (juce::Graphics&) override;

    static constexpr float clipThresholdDb = -0.3f;
    static constexpr float repaintStepDb = 0.05f;

private:
    zb::MeterChannel left, right;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputMeter)
};
