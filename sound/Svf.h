#pragma once

#include <cmath>

namespace zb
{
// State-variable filter in trapezoidal (topology-preserving) form: stable under per-block
// coefficient changes and cheap enough to run several per hit. Callers keep the cutoff below
// half the sample rate; tan() runs away at Nyquist.
struct Svf
{
    struct Outputs
    {
        float low, band, high;
    };

    float ic1 = 0.0f, ic2 = 0.0f;
    float a1 = 1.0f, a2 = 0.0f, a3 = 0.0f;
    float k = 1.4142f;

    void set (double cutoff, double q, double sampleRate) noexcept
    {
        constexpr double pi = 3.14159265358979323846;
        const double g = std::tan (pi * cutoff / sampleRate);
        const double damping = 1.0 / (q > 0.1 ? q : 0.1);
        const double c1 = 1.0 / (1.0 + g * (g + damping));
        k = (float) damping;
        a1 = (float) c1;
        a2 = (float) (g * c1);
        a3 = (float) (g * g * c1);
    }

    Outputs process (float x) noexcept
    {
        const float d = x - ic2;
        const float bp = a1 * ic1 + a2 * d;
        const float lp = ic2 + a2 * ic1 + a3 * d;
        ic1 = 2.0f * bp - ic1;
        ic2 = 2.0f * lp - ic2;
        return { lp, bp, x - k * bp - lp };
    }

    void clearState() noexcept { ic1 = ic2 = 0.0f; }

    // Ringing out on silent input, the states would decay into subnormals.
    void flushTinyState() noexcept
    {
        if (std::abs (ic1) < 1.0e-20f)
            ic1 = 0.0f;
        if (std::abs (ic2) < 1.0e-20f)
            ic2 = 0.0f;
    }
};
} // namespace zb
