#include "engine/effects/DriveEffect.h"
#include "engine/effects/Denormals.h"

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

void DriveEffect::process (float* left, float* right, int numSamples, bool on, float amountPercent,
                           float tonePercent) noexcept
{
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
    const auto R = (float) (1.0 - 2.0 * juce::MathConstants<double>::pi * 8.0 / oversampledRate);
    const auto n = block.getNumSamples();

    for (size_t ch = 0; ch < std::min<size_t> (block.getNumChannels(), 2); ++ch)
    {
        auto* data = block.getChannelPointer (ch);
        const int c = (int) ch;
        float previousIn = dcPreviousIn[ch];
        float previousOut = dcPreviousOut[ch];

        for (size_t i = 0; i < n; ++i)
        {
            float y = data[i] * inputGain;
            if (on)
                y = std::tanh (y);
            y *= outputGain;

            const float d = y - previousIn + R * previousOut;
            previousIn = y;
            previousOut = d;

            data[i] = highShelf.process (lowShelf.process (d, c), c);
        }

        dcPreviousIn[ch] = previousIn;
        dcPreviousOut[ch] = previousOut;
    }
}
} // namespace zb
