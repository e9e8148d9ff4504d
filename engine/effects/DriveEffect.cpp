#include "engine/effects/DriveEffect.h"
#include "engine/effects/Denormals.h"
#include "sound/FastMath.h"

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

DriveEffect::DriveEffect()
    : oversampler (2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true)
{
}

int DriveEffect::prepare (double sampleRate, int maxBlockSize)
{
    oversampledRate = 2.0 * (sampleRate > 0.0 ? sampleRate : 44100.0);
    preparedBlockSize = std::max (maxBlockSize, 1);
    oversampler.initProcessing ((size_t) preparedBlockSize);
    latency = (int) std::lround (oversampler.getLatencyInSamples());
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

    const double amount = on ? (double) amountPercent / 100.0 : 0.0;
    const auto inputGain = (float) std::pow (10.0, 15.0 * amount / 20.0);
    const auto outputGain = (float) std::pow (10.0, -0.65 * 15.0 * amount / 20.0);
    const double tone = on ? 0.8 * (1.0 - (double) tonePercent / 100.0) : 0.0;
    updateShelves (on, tone);

    float* channels[] = { left, right };
    juce::dsp::AudioBlock<float> whole (channels, 2, (size_t) numSamples);

    for (int start = 0; start < numSamples; start += preparedBlockSize)
    {
        const int length = std::min (preparedBlockSize, numSamples - start);
        auto chunk = whole.getSubBlock ((size_t) start, (size_t) length);
        auto up = oversampler.processSamplesUp (chunk);
        processOversampled (up, on, inputGain, outputGain);
        oversampler.processSamplesDown (chunk);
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
}

void DriveEffect::processOversampled (juce::dsp::AudioBlock<float>& block, bool on, float inputGain,
                                      float outputGain) noexcept
{
    const auto n = block.getNumSamples();
    for (size_t ch = 0; ch < std::min<size_t> (block.getNumChannels(), 2); ++ch)
    {
        if (on)
            processChannel<true> (block.getChannelPointer (ch), n, (int) ch, inputGain, outputGain);
        else
            processChannel<false> (block.getChannelPointer (ch), n, (int) ch, inputGain, outputGain);
    }
}

template <bool saturate>
void DriveEffect::processChannel (float* data, size_t n, int ch, float inputGain, float outputGain) noexcept
{
    const auto R = (float) (1.0 - 2.0 * juce::MathConstants<double>::pi * 8.0 / oversampledRate);
    const auto c = (size_t) ch;

    // The filter states live in locals for the loop: through the members the compiler would have
    // to store and reload them every sample. The arithmetic is Biquad::process's, step for step.
    float previousIn = dcPreviousIn[c], previousOut = dcPreviousOut[c];
    const Biquad lo = lowShelf, hi = highShelf;
    double loZ1 = lo.z1[c], loZ2 = lo.z2[c], hiZ1 = hi.z1[c], hiZ2 = hi.z2[c];

    for (size_t i = 0; i < n; ++i)
    {
        float y = data[i] * inputGain;
        if constexpr (saturate)
            y = fastmath::tanh (y);
        y *= outputGain;

        const float d = y - previousIn + R * previousOut;
        previousIn = y;
        previousOut = d;

        const double loIn = d;
        const double loOut = lo.b0 * loIn + loZ1;
        loZ1 = lo.b1 * loIn - lo.a1 * loOut + loZ2;
        loZ2 = lo.b2 * loIn - lo.a2 * loOut;

        const double hiIn = (float) loOut;
        const double hiOut = hi.b0 * hiIn + hiZ1;
        hiZ1 = hi.b1 * hiIn - hi.a1 * hiOut + hiZ2;
        hiZ2 = hi.b2 * hiIn - hi.a2 * hiOut;

        data[i] = (float) hiOut;
    }

    dcPreviousIn[c] = previousIn;
    dcPreviousOut[c] = previousOut;
    lowShelf.z1[c] = loZ1;
    lowShelf.z2[c] = loZ2;
    highShelf.z1[c] = hiZ1;
    highShelf.z2[c] = hiZ2;
}
} // namespace zb
