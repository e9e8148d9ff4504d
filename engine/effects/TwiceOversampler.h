#pragma once

#include <array>
#include <cstddef>

namespace zb
{
// Twice oversampling of a stereo pair through the framework's polyphase half-band IIR filters at
// their highest quality, with the first-order Thiran delay that makes the latency a whole number
// of samples: the design of juce::dsp::Oversampling<float> (two channels, one 2x stage, maximum
// quality, integer latency) and its arithmetic, operation for operation, so the output is the same
// to the bit. What differs is the shape of the work: one pass does the up-sampling, the caller's
// processing at the high rate and the down-sampling sample by sample with the filter states in
// registers, and the states are in reach, so the caller can tell when they have come to rest.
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
    // samples of each channel in order, by reference, to replace them: shape (left0, left1,
    // right0, right1).
    template <typename Shaper>
    void process (float* left, float* right, int numSamples, Shaper&& shape) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            float l0, l1, r0, r1;
            up (channels[0], left[i], l0, l1);
            up (channels[1], right[i], r0, r1);
            shape (l0, l1, r0, r1);
            left[i] = down (channels[0], l0, l1);
            right[i] = down (channels[1], r0, r1);
        }
    }

    // The sections of the design: the direct and the delayed branch, up and down.
    static constexpr int upDirect = 4, upDelayed = 3, downDirect = 3, downDelayed = 3;

private:
    static constexpr int maxSections = upDirect + upDelayed;
    using Sections = std::array<float, maxSections>;
    static constexpr int historyLength = 16; // a power of two above the longest whole delay (8)

    struct Channel
    {
        Sections upState {}, downState {};
        float downDelay = 0.0f;
        std::array<float, historyLength> history {};
        int newest = 0;
        float thiranOutput = 0.0f;
    };

    // First-order allpass sections in z^-2, one after the other, as the framework runs them.
    template <int first, int count>
    static float allpass (const Sections& a, Sections& s, float input) noexcept
    {
        for (int n = first; n < first + count; ++n)
        {
            const float output = a[(std::size_t) n] * input + s[(std::size_t) n];
            s[(std::size_t) n] = input - a[(std::size_t) n] * output;
            input = output;
        }
        return input;
    }

    void up (Channel& c, float x, float& even, float& odd) const noexcept
    {
        even = allpass<0, upDirect> (upCoefficients, c.upState, x);
        odd = allpass<upDirect, upDelayed> (upCoefficients, c.upState, x);
    }

    float down (Channel& c, float even, float odd) const noexcept
    {
        const float directOut = allpass<0, downDirect> (downCoefficients, c.downState, even);
        const float delayedOut = allpass<downDirect, downDelayed> (downCoefficients, c.downState, odd);
        const float y = (c.downDelay + directOut) * 0.5f;
        c.downDelay = delayedOut;
        return thiran (c, y);
    }

    float thiran (Channel& c, float x) const noexcept
    {
        if (! thiranOn)
            return x;
        c.newest = (c.newest + 1) & (historyLength - 1);
        c.history[(std::size_t) c.newest] = x;
        const float value1 = c.history[(std::size_t) ((c.newest - wholeDelay) & (historyLength - 1))];
        const float value2 = c.history[(std::size_t) ((c.newest - wholeDelay - 1) & (historyLength - 1))];
        const float output = fraction == 0.0f ? value1 : value2 + alpha * (value1 - c.thiranOutput);
        c.thiranOutput = output;
        return output;
    }

    Sections upCoefficients {}, downCoefficients {};
    std::array<Channel, 2> channels;
    bool thiranOn = false;
    int wholeDelay = 0;
    float fraction = 0.0f, alpha = 0.0f;
    int latency = 0;
};
} // namespace zb
