#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZumbrelProcessor;

// How many steps one lane of the pattern being edited has (1..32): "-" and "+" at the ends, a
// vertical drag (6 px a step, upwards longer) or the wheel. Every change is its own undo step.
class LengthControl : public juce::Component,
                      public juce::SettableTooltipClient
{
public:
    static constexpr const char* tooltipText =
        "Steps in this lane (1-32): different lengths make polyrhythms. Drag, scroll or click - / +";

    LengthControl (ZumbrelProcessor& processor, int lane);

    int getLane() const noexcept { return lane; }
    int currentLength() const noexcept;   // the lane's length in the edit slot, 1..32

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    void setLength (int length);

    ZumbrelProcessor& processor;
    const int lane;
    int dragStartLength = 16;
    float wheelAccumulator = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LengthControl)
};
