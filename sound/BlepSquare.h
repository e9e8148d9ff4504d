#pragma once

#include <cmath>

namespace zb
{
// Square oscillator with polynomial band-limited steps at both edges, so the metal voices
// alias little without oversampling.
struct BlepSquare
{
    double phase = 0.0; // 0..1

    float process (double increment) noexcept
    {
        phase += increment;
        // floor rather than a single subtraction: at extreme tunings the increment can pass a
        // whole cycle and the phase would otherwise run away.
        if (phase >= 1.0)
            phase -= std::floor (phase);

        double value = phase < 0.5 ? 1.0 : -1.0;

        // Most samples lie more than one increment away from both edges (0 and 1/2), where both
        // corrections are zero. This one test and the four in blep() can disagree only by rounding
        // right at a border, where the correction is zero anyway.
        const double sinceEdge = phase < 0.5 ? phase : phase - 0.5;
        if (sinceEdge >= increment && sinceEdge <= 0.5 - increment)
            return (float) value;

        double falling = phase + 0.5;
        if (falling >= 1.0)
            falling -= 1.0;
        value += blep (phase, increment) - blep (falling, increment);
        return (float) value;
    }

    static double blep (double t, double increment) noexcept
    {
        if (t < increment)
        {
            const double r = t / increment;
            return r + r - r * r - 1.0;
        }
        if (t > 1.0 - increment)
        {
            const double r = (t - 1.0) / increment;
            return r * r + r + r + 1.0;
        }
        return 0.0;
    }
};
} // namespace zb
