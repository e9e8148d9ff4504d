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
// to the bit. What differs is the shape of the work: short runs of samples go through the
// up-sampling, the caller's processing at the high rate and the down-sampling without leaving the
// cache, both channels side by side in one register, and the states are in reach, so the caller
// can tell when they have come to rest.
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

    // The input samples go through in runs of up to maxRun, stage by stage: the up-sampling of the
    // whole run, then the caller's processing, then the down-sampling. Each stage's samples then
    // depend on one another only through that stage's own filter states, so the processor can
    // work on several samples at once instead of waiting for one sample to pass every stage.
    static constexpr int maxRun = 32;

    // Processes the pair in place. For every run the shaper gets the oversampled samples, one
    // Float4 per input sample (the even sample's left and right in the low lanes, the odd sample's
    // in the high lanes), to replace them: shapeRun (pairs, count).
    template <typename ShapeRun>
    void processRuns (float* left, float* right, int numSamples, ShapeRun&& shapeRun) noexcept
    {
        for (int start = 0; start < numSamples; start += maxRun)
        {
            const int count = numSamples - start < maxRun ? numSamples - start : maxRun;
            Float4 pairs[maxRun];
            up (left + start, right + start, count, pairs);
            shapeRun (pairs, count);
            down (pairs, count, left + start, right + start);
        }
    }

    // The same, for a shaper of one input sample at a time: shape (even, odd), each a pair of left
    // and right side by side, given by reference to replace them.
    template <typename Shaper>
    void process (float* left, float* right, int numSamples, Shaper&& shape) noexcept
    {
        processRuns (left, right, numSamples, [&shape] (Float4* pairs, int count)
        {
            for (int i = 0; i < count; ++i)
            {
                auto even = lowPairOf (pairs[i]), odd = highPairOf (pairs[i]);
                shape (even, odd);
                pairs[i] = twoPairs (even, odd);
            }
        });
    }

    // The sections of the design: the direct and the delayed branch, up and down.
    static constexpr int upDirect = 4, upDelayed = 3, downDirect = 3, downDelayed = 3;

private:
    // The two branches of each direction run side by side, section n of the direct branch in the
    // low lanes with section n of the delayed branch in the high lanes: they share no data, and so
    // four lanes do the work of two pairs. The lanes' arithmetic is the framework's, section by
    // section, so the results are the same bits.
    static_assert (upDirect == upDelayed + 1 && downDirect == downDelayed, "the branches pair up as laid out");
    static constexpr int maxSections = upDirect;
    using Coefficients = std::array<Float4, maxSections>;
    using Sections = std::array<Float4, maxSections>;
    static constexpr int historyLength = 16; // a power of two above the longest whole delay (8)

    // First-order allpass sections in z^-2, one after the other, as the framework runs them.
    template <int first, int count>
    static Float4 allpass (const Coefficients& a, Sections& s, Float4 input) noexcept
    {
        for (int n = first; n < first + count; ++n)
        {
            const Float4 output = a[(std::size_t) n] * input + s[(std::size_t) n];
            s[(std::size_t) n] = input - a[(std::size_t) n] * output;
            input = output;
        }
        return input;
    }

    // The states are copied into locals for a run: stored through the members, every write of an
    // output sample could be one of them as far as the compiler knows, and each would be reloaded.
    void up (const float* left, const float* right, int count, Float4* pairs) noexcept
    {
        Sections state = upState;
        for (int i = 0; i < count; ++i)
        {
            const Float4 x { left[i], right[i], left[i], right[i] };
            // The direct branch in the low lanes, the delayed one in the high lanes; the direct
            // branch's extra section leaves the high lanes' result where it was.
            const Float4 upPaired = allpass<0, upDelayed> (upCoefficients, state, x);
            const Float4 upBoth = allpass<upDelayed, 1> (upCoefficients, state, upPaired);
            pairs[i] = twoPairs (lowPairOf (upBoth), highPairOf (upPaired));
        }
        upState = state;
    }

    void down (const Float4* pairs, int count, float* left, float* right) noexcept
    {
        Sections state = downState;
        FloatLanes delayed = downDelay, thiranLast = thiranOutput;
        int at = newest;
        const auto half = FloatLanes::both (0.5f), thiranAlpha = FloatLanes::both (alpha);
        for (int i = 0; i < count; ++i)
        {
            const Float4 out = allpass<0, downDirect> (downCoefficients, state, pairs[i]);
            auto y = (delayed + lowPairOf (out)) * half;
            delayed = highPairOf (out);

            if (thiranOn)
            {
                at = (at + 1) & (historyLength - 1);
                history[(std::size_t) at] = y;
                const auto value1 = history[(std::size_t) ((at - wholeDelay) & (historyLength - 1))];
                const auto value2 = history[(std::size_t) ((at - wholeDelay - 1) & (historyLength - 1))];
                y = fraction == 0.0f ? value1 : value2 + thiranAlpha * (value1 - thiranLast);
                thiranLast = y;
            }
            left[i] = y.left();
            right[i] = y.right();
        }
        downState = state;
        downDelay = delayed;
        thiranOutput = thiranLast;
        newest = at;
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
