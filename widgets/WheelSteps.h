#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Turns mouse-wheel movement into whole steps: one notch of a wheel is one step on every
// platform, whatever size the platform gives a notch, and smooth (trackpad) scrolling adds up to
// steps at the same rate. What is left over waits for the next movement.
class WheelSteps
{
public:
    // The wheel's vertical movement as whole steps, upwards positive.
    int take (const juce::MouseWheelDetails& wheel);

    // The vertical delta one notch of a wheel mouse delivers on this platform.
    static float notchDelta() noexcept;

private:
    float pending = 0.0f;   // in notches
};
