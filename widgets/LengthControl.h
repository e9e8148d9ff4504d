#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/PatternEditing.h"
#include "widgets/WheelSteps.h"

// How many steps one lane of the pattern being edited has (1..32): "-" and "+" at the ends, a
// vertical drag (6 px a step, upwards longer) or the wheel (a step a notch). Every change is its
// own undo step.
class LengthControl : public juce::Component,
                      public juce::SettableTooltipClient
{
public:
    static constexpr const char* tooltipText =
        "Steps in this lane (1-32): different lengths make polyrhythms. Drag, scroll or click - / +";

    LengthControl (PatternEditing& patterns, int lane);

    int getLane() const noexcept { return lane; }
    int currentLength() const noexcept;   // the lane's length in the edit slot, 1..32

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    PatternEditing& patterns;
    const int lane;
    int dragStartLength = 16;
    WheelSteps wheelSteps;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LengthControl)
};
