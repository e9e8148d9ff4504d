#pragma once

#include <cmath>

namespace zb
{
// State-variable filter in trapezoidal (topology-preserving) form, cheap enough to run several per
// hit. Callers keep the cutoff below half the sample rate; tan() runs away at Nyquist.
//
// The running states ic1 and ic2 are the integrators' outputs plus g times their inputs. Near
// Nyquist g is large (about 32 at 0.49 x the sample rate), so high-frequency input leaves states
// far larger than anything the filter outputs; kept as they are across a drop of the cutoff, that
// surplus would come out at once as a burst tens of decibels over the signal. So the filter also
// remembers its last input and its band and low outputs (the analog circuit's capacitor voltages,
// which never exceed what the filter actually puts out), and set() rebuilds ic1 and ic2 from them
// for the new coefficients. Under any sequence of cutoffs and dampings the filter then only ever
// dissipates stored energy, and at a fixed setting it is the plain trapezoidal filter.
struct Svf
{
    struct Outputs
    {
        float low, band, high;
    };

    float ic1 = 0.0f, ic2 = 0.0f;
    float a1 = 1.0f, a2 = 0.0f, a3 = 0.0f;
    float k = 1.4142f;
    float lastInput = 0.0f, lastBand = 0.0f, lastLow = 0.0f;

    void set (double cutoff, double q, double sampleRate) noexcept
    {
        constexpr double pi = 3.14159265358979323846;
        setPrewarped (std::tan (pi * cutoff / sampleRate), q);
    }

    // g is tan(pi x cutoff / sample rate), for callers that have it already.
    void setPrewarped (double g, double q) noexcept
    {
        const double damping = 1.0 / (q > 0.1 ? q : 0.1);
        const double c1 = 1.0 / (1.0 + g * (g + damping));
        k = (float) damping;
        a1 = (float) c1;
        a2 = (float) (g * c1);
        a3 = (float) (g * g * c1);

        const double band = lastBand, low = lastLow;
        const double high = (double) lastInput - damping * band - low;
        ic1 = (float) (band + g * high);
        ic2 = (float) (low + g * band);
    }

    Outputs process (float x) noexcept
    {
        const float d = x - ic2;
        const float bp = a1 * ic1 + a2 * d;
        const float lp = ic2 + a2 * ic1 + a3 * d;
        ic1 = 2.0f * bp - ic1;
        ic2 = 2.0f * lp - ic2;
        lastInput = x;
        lastBand = bp;
        lastLow = lp;
        return { lp, bp, x - k * bp - lp };
    }

    void clearState() noexcept { ic1 = ic2 = lastInput = lastBand = lastLow = 0.0f; }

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
