#pragma once

#include "engine/effects/StereoLanes.h"

#include <array>
#include <cstddef>

namespace zb
{
// Twice oversampling of a stereo pair through the framework's polyphase half-band IIR filters at
// their highest quality, with the first-order Thiran delay that makes the latency a whole number
// of samples: the design of juce::dsp::Oversampling<float> (two channels, one 2x stage, maximum
// quality, integer latency) and its arithmetic, operation for operation, so the output is the same
// to the bit. What differs is the shape of the work: one pass does the up-sampling, the caller's
// processing at the high rate and the down-sampling sample by sample, both channels side by side
// in one register, and the states are in reach, so the caller can tell when they have come to rest.
class TwiceOversampler
{
public:
    // Designs the filters; allocates nothing afterwards. Construct it off the audio thread.
    TwiceOversampler();

    void reset() noexcept;

    // The delay of the whole path at the base rate, in whole samples.
    int getLatencySamples() const noexcept { return latency; }

    // True when every filter and delay state is exactly zero: silence in then gives silence out.
    bool isAtRest() const noexcept;

    // What the framework does to its filter states at the end of every block it up- and
    // down-samples: states within 1e-8 of zero become zero. Call it after each block of the
    // size it would be given.
    void snapStatesToZero() noexcept;

    // Processes the pair in place. For every input sample the shaper gets the two oversampled
    // samples, left and right side by side, by reference to replace them: shape (even, odd).
    template <typename Shaper>
    void process (float* left, float* right, int numSamples, Shaper&& shape) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = FloatLanes::of (left[i], right[i]);
            auto even = allpass<0, upDirect> (upCoefficients, upState, x);
            auto odd = allpass<upDirect, upDelayed> (upCoefficients, upState, x);
            shape (even, odd);
            const auto y = thiran (down (even, odd));
            left[i] = y.left();
            right[i] = y.right();
        }
    }

    // The sections of the design: the direct and the delayed branch, up and down.
    static constexpr int upDirect = 4, upDelayed = 3, downDirect = 3, downDelayed = 3;

private:
    static constexpr int maxSections = upDirect + upDelayed;
    using Coefficients = std::array<FloatLanes, maxSections>;
    using Sections = std::array<FloatLanes, maxSections>;
    static constexpr int historyLength = 16; // a power of two above the longest whole delay (8)

    // First-order allpass sections in z^-2, one after the other, as the framework runs them.
    template <int first, int count>
    static FloatLanes allpass (const Coefficients& a, Sections& s, FloatLanes input) noexcept
    {
        for (int n = first; n < first + count; ++n)
        {
            const auto output = a[(std::size_t) n] * input + s[(std::size_t) n];
            s[(std::size_t) n] = input - a[(std::size_t) n] * output;
            input = output;
        }
        return input;
    }

    FloatLanes down (FloatLanes even, FloatLanes odd) noexcept
    {
        const auto directOut = allpass<0, downDirect> (downCoefficients, downState, even);
        const auto delayedOut = allpass<downDirect, downDelayed> (downCoefficients, downState, odd);
        const auto y = (downDelay + directOut) * FloatLanes::both (0.5f);
        downDelay = delayedOut;
        return y;
    }

    FloatLanes thiran (FloatLanes x) noexcept
    {
        if (! thiranOn)
            return x;
        newest = (newest + 1) & (historyLength - 1);
        history[(std::size_t) newest] = x;
        const auto value1 = history[(std::size_t) ((newest - wholeDelay) & (historyLength - 1))];
        const auto value2 = history[(std::size_t) ((newest - wholeDelay - 1) & (historyLength - 1))];
        const auto output = fraction == 0.0f ? value1 : value2 + FloatLanes::both (alpha) * (value1 - thiranOutput);
        thiranOutput = output;
        return output;
    }

    Coefficients upCoefficients {}, downCoefficients {};
    Sections upState {}, downState {};
    FloatLanes downDelay {}, thiranOutput {};
    std::array<FloatLanes, historyLength> history {};
    int newest = 0;
    bool thiranOn = false;
    int wholeDelay = 0;
    float fraction = 0.0f, alpha = 0.0f;
    int latency = 0;
};
} // namespace zb
