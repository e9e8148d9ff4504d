#include "engine/effects/DriveEffect.h"
#include "engine/effects/Denormals.h"
#include "engine/effects/Silence.h"
#include "sound/FastMath.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace zb
{
namespace
{
// A shelf corner at or above Nyquist turns the cookbook design unstable; only very low host rates
// come near, so the corner stays just below Nyquist there.
double safeCorner (double frequency, double sampleRate) noexcept
{
    return std::min (frequency, 0.49 * sampleRate);
}

struct ShelfTerms
{
    double A, cosW, twoSqrtAAlpha;
};

ShelfTerms shelfTerms (double sampleRate, double frequency, double gainDb) noexcept
{
    const double A = std::pow (10.0, gainDb / 40.0);
    const double w0 = 2.0 * juce::MathConstants<double>::pi * safeCorner (frequency, sampleRate) / sampleRate;
    // Shelf slope 1: alpha = sin(w0) / 2 * sqrt((A + 1/A) * (1/S - 1) + 2) = sin(w0) / sqrt(2).
    const double alpha = std::sin (w0) / 2.0 * std::sqrt (2.0);
    return { A, std::cos (w0), 2.0 * std::sqrt (A) * alpha };
}

void setNormalised (DriveEffect::Biquad& f, double b0, double b1, double b2, double a0, double a1, double a2) noexcept
{
    f.b0 = b0 / a0;
    f.b1 = b1 / a0;
    f.b2 = b2 / a0;
    f.a1 = a1 / a0;
    f.a2 = a2 / a0;
}
} // namespace

int DriveEffect::prepare (double sampleRate, int maxBlockSize)
{
    oversampledRate = 2.0 * (sampleRate > 0.0 ? sampleRate : 44100.0);
    preparedBlockSize = std::max (maxBlockSize, 1);
    latency = oversampler.getLatencySamples();
    reset();
    return latency;
}

void DriveEffect::reset() noexcept
{
    oversampler.reset();
    dcPreviousIn = {};
    dcPreviousOut = {};
    lowShelf.clear();
    highShelf.clear();
    shelvesValid = false;
    atRest = true;
}

bool DriveEffect::statesAtRest() const noexcept
{
    for (size_t ch = 0; ch < 2; ++ch)
        if (dcPreviousIn[ch] != 0.0f || dcPreviousOut[ch] != 0.0f || lowShelf.z1[ch] != 0.0 || lowShelf.z2[ch] != 0.0
            || highShelf.z1[ch] != 0.0 || highShelf.z2[ch] != 0.0)
            return false;
    return oversampler.isAtRest();
}

void DriveEffect::designLowShelf (Biquad& f, double sampleRate, double frequency, double gainDb) noexcept
{
    const auto t = shelfTerms (sampleRate, frequency, gainDb);
    const double A = t.A;
    setNormalised (f,
                   A * ((A + 1.0) - (A - 1.0) * t.cosW + t.twoSqrtAAlpha),
                   2.0 * A * ((A - 1.0) - (A + 1.0) * t.cosW),
                   A * ((A + 1.0) - (A - 1.0) * t.cosW - t.twoSqrtAAlpha),
                   (A + 1.0) + (A - 1.0) * t.cosW + t.twoSqrtAAlpha,
                   -2.0 * ((A - 1.0) + (A + 1.0) * t.cosW),
                   (A + 1.0) + (A - 1.0) * t.cosW - t.twoSqrtAAlpha);
}

void DriveEffect::designHighShelf (Biquad& f, double sampleRate, double frequency, double gainDb) noexcept
{
    const auto t = shelfTerms (sampleRate, frequency, gainDb);
    const double A = t.A;
    setNormalised (f,
                   A * ((A + 1.0) + (A - 1.0) * t.cosW + t.twoSqrtAAlpha),
                   -2.0 * A * ((A - 1.0) + (A + 1.0) * t.cosW),
                   A * ((A + 1.0) + (A - 1.0) * t.cosW - t.twoSqrtAAlpha),
                   (A + 1.0) - (A - 1.0) * t.cosW + t.twoSqrtAAlpha,
                   2.0 * ((A - 1.0) - (A + 1.0) * t.cosW),
                   (A + 1.0) - (A - 1.0) * t.cosW - t.twoSqrtAAlpha);
}

void DriveEffect::updateShelves (bool on, double tone) noexcept
{
    // Redesigning is cheap but not free; small knob wobbles do not earn a new filter.
    if (shelvesValid && on == shelvesOn && std::abs (tone - shelvesTone) < 0.0005)
        return;

    if (on)
    {
        designLowShelf (lowShelf, oversampledRate, 75.0, 4.5 * tone);
        designHighShelf (highShelf, oversampledRate, 9000.0, -6.0 * tone);
    }
    else
    {
        designLowShelf (lowShelf, oversampledRate, 110.0, 0.0);
        designHighShelf (highShelf, oversampledRate, 9000.0, 0.0);
    }

    shelvesValid = true;
    shelvesOn = on;
    shelvesTone = tone;
}

void DriveEffect::process (float* left, float* right, int numSamples) noexcept
{
    const bool on = onSetting;
    const float amountPercent = amountPercentSetting;
    const float tonePercent = tonePercentSetting;
    if (preparedBlockSize <= 0 || numSamples <= 0 || left == nullptr || right == nullptr)
        return;

    // The gains cost a power each: worked out again only when the amount moves.
    const double amount = on ? (double) amountPercent / 100.0 : 0.0;
    if (amount != gainsAmount)
    {
        gainsAmount = amount;
        inputGainForAmount = (float) std::pow (10.0, 15.0 * amount / 20.0);
        outputGainForAmount = (float) std::pow (10.0, -0.65 * 15.0 * amount / 20.0);
    }
    const float inputGain = inputGainForAmount, outputGain = outputGainForAmount;
    const double tone = on ? 0.8 * (1.0 - (double) tonePercent / 100.0) : 0.0;
    updateShelves (on, tone);

    // At rest with silence coming in, the stage would only turn zeros into zeros.
    if (atRest && (inputKnownSilent || (isSilent (left, numSamples) && isSilent (right, numSamples))))
        return;

    // Block by block of the prepared size, as the framework's oversampler was given them: it
    // snaps its tiny filter states to zero at the end of each.
    for (int start = 0; start < numSamples; start += preparedBlockSize)
    {
        const int length = std::min (preparedBlockSize, numSamples - start);
        if (on)
            processChunk<true> (left + start, right + start, length, inputGain, outputGain);
        else
            processChunk<false> (left + start, right + start, length, inputGain, outputGain);
        oversampler.snapStatesToZero();
    }

    for (size_t ch = 0; ch < 2; ++ch)
    {
        dcPreviousIn[ch] = flushTiny (dcPreviousIn[ch]);
        dcPreviousOut[ch] = flushTiny (dcPreviousOut[ch]);
        for (auto* f : { &lowShelf, &highShelf })
        {
            f->z1[ch] = flushTiny (f->z1[ch]);
            f->z2[ch] = flushTiny (f->z2[ch]);
        }
    }
    atRest = statesAtRest();
}

namespace
{
// The stage's states at the high rate, both channels side by side, held in locals through a
// block: through the members the compiler would have to store and reload them every sample.
struct ShaperStates
{
    FloatLanes previousIn, previousOut;
    DoubleLanes loZ1, loZ2, hiZ1, hiZ2;
};

// A biquad's coefficients, the same for both channels.
struct BiquadLanes
{
    DoubleLanes b0, b1, b2, a1, a2;

    explicit BiquadLanes (const DriveEffect::Biquad& f) noexcept
        : b0 (DoubleLanes::both (f.b0)), b1 (DoubleLanes::both (f.b1)), b2 (DoubleLanes::both (f.b2)),
          a1 (DoubleLanes::both (f.a1)), a2 (DoubleLanes::both (f.a2))
    {
    }
};

// Both oversampled samples of both channels at once: gain, tanh when saturating, output trim.
template <bool saturate>
forcedinline Float4 saturateFour (Float4 x, Float4 inputGain, Float4 outputGain) noexcept
{
    auto y = x * inputGain;
    if constexpr (saturate)
        y = fastmath::tanhInFloat (y);
    return y * outputGain;
}

// One oversampled sample of each channel after the trim: the DC blocker, the low shelf, then the
// high shelf. The arithmetic is Biquad::process's, step for step.
forcedinline FloatLanes filterSample (FloatLanes y, ShaperStates& s, const BiquadLanes& lo, const BiquadLanes& hi,
                                      FloatLanes R) noexcept
{
    const auto d = y - s.previousIn + R * s.previousOut;
    s.previousIn = y;
    s.previousOut = d;

    const auto loIn = toDouble (d);
    const auto loOut = lo.b0 * loIn + s.loZ1;
    s.loZ1 = lo.b1 * loIn - lo.a1 * loOut + s.loZ2;
    s.loZ2 = lo.b2 * loIn - lo.a2 * loOut;

    const auto hiIn = toDouble (toFloat (loOut));
    const auto hiOut = hi.b0 * hiIn + s.hiZ1;
    s.hiZ1 = hi.b1 * hiIn - hi.a1 * hiOut + s.hiZ2;
    s.hiZ2 = hi.b2 * hiIn - hi.a2 * hiOut;
    return toFloat (hiOut);
}
} // namespace

template <bool saturate>
void DriveEffect::processChunk (float* left, float* right, int numSamples, float inputGain, float outputGain) noexcept
{
    const auto R = FloatLanes::both ((float) (1.0 - 2.0 * juce::MathConstants<double>::pi * 8.0 / oversampledRate));
    const BiquadLanes lo (lowShelf), hi (highShelf);
    const Float4 in { inputGain, inputGain, inputGain, inputGain }, out { outputGain, outputGain, outputGain, outputGain };
    ShaperStates s { FloatLanes::of (dcPreviousIn[0], dcPreviousIn[1]), FloatLanes::of (dcPreviousOut[0], dcPreviousOut[1]),
                     DoubleLanes::of (lowShelf.z1[0], lowShelf.z1[1]), DoubleLanes::of (lowShelf.z2[0], lowShelf.z2[1]),
                     DoubleLanes::of (highShelf.z1[0], highShelf.z1[1]), DoubleLanes::of (highShelf.z2[0], highShelf.z2[1]) };

    oversampler.processRuns (left, right, numSamples, [&] (Float4* pairs, int count)
    {
        // The saturation depends on no state: the whole run first, both oversampled samples of
        // both channels at once. The filters then take the samples in turn.
        for (int i = 0; i < count; ++i)
            pairs[i] = saturateFour<saturate> (pairs[i], in, out);
        for (int i = 0; i < count; ++i)
        {
            const auto even = filterSample (lowPairOf (pairs[i]), s, lo, hi, R);
            const auto odd = filterSample (highPairOf (pairs[i]), s, lo, hi, R);
            pairs[i] = twoPairs (even, odd);
        }
    });

    dcPreviousIn = { s.previousIn.left(), s.previousIn.right() };
    dcPreviousOut = { s.previousOut.left(), s.previousOut.right() };
    lowShelf.z1 = { s.loZ1.left(), s.loZ1.right() };
    lowShelf.z2 = { s.loZ2.left(), s.loZ2.right() };
    highShelf.z1 = { s.hiZ1.left(), s.hiZ1.right() };
    highShelf.z2 = { s.hiZ2.left(), s.hiZ2.right() };
}
} // namespace zb
