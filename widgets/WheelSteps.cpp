#include "widgets/WheelSteps.h"

#include <cmath>

float WheelSteps::notchDelta() noexcept
{
    // As the framework scales one notch: X11 sends 50/256 per button event, Windows half of
    // WHEEL_DELTA (120) over 256, and a macOS wheel about 10/256 per line.
   #if JUCE_WINDOWS
    return 60.0f / 256.0f;
   #elif JUCE_MAC
    return 10.0f / 256.0f;
   #else
    return 50.0f / 256.0f;
   #endif
}

int WheelSteps::take (const juce::MouseWheelDetails& wheel)
{
    const float notches = wheel.deltaY / notchDelta();
    if (! std::isfinite (notches) || notches == 0.0f)
        return 0;

    // Turning back answers at once instead of first paying off what the other way left over.
    if ((notches > 0.0f) != (pending > 0.0f))
        pending = 0.0f;

    // A hair under a whole notch counts as one, so rounding in the platform's scaling never
    // swallows a notch.
    pending += notches;
    const float whole = pending > 0.0f ? std::floor (pending + 1.0e-3f) : std::ceil (pending - 1.0e-3f);
    pending -= whole;
    return (int) whole;
}
