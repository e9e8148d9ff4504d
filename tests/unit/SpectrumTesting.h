#pragma once

// Small spectral measurements on rendered audio: power spectra, levels and centroids of bands, and
// peak levels at chosen frequencies.

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace spectrum
{
inline double decibels (double power) { return 10.0 * std::log10 (std::max (power, 1.0e-30)); }

// Power per bin (0 .. size/2) of x (zero-padded or cut to 2^order samples) under a 4-term
// Blackman-Harris window, whose side lobes (-92 dB) stay below anything measured here.
inline std::vector<double> power (const std::vector<float>& x, int order)
{
    const int size = 1 << order;
    std::vector<float> data ((size_t) (2 * size), 0.0f);
    const int n = std::min ((int) x.size(), size);
    for (int i = 0; i < n; ++i)
    {
        const double t = juce::MathConstants<double>::twoPi * i / std::max (n - 1, 1);
        const double w = 0.35875 - 0.48829 * std::cos (t) + 0.14128 * std::cos (2 * t) - 0.01168 * std::cos (3 * t);
        data[(size_t) i] = (float) (w * x[(size_t) i]);
    }
    juce::dsp::FFT fft (order);
    fft.performFrequencyOnlyForwardTransform (data.data());
    std::vector<double> p ((size_t) (size / 2 + 1));
    for (size_t k = 0; k < p.size(); ++k)
        p[k] = (double) data[k] * data[k];
    return p;
}

inline double binWidth (const std::vector<double>& p, double rate) { return rate / (2.0 * (double) (p.size() - 1)); }

// Total power of the bins from lo to hi Hz.
inline double bandPower (const std::vector<double>& p, double rate, double lo, double hi)
{
    const double w = binWidth (p, rate);
    double sum = 0.0;
    for (size_t k = (size_t) std::max (0.0, std::ceil (lo / w)); k < p.size() && (double) k * w <= hi; ++k)
        sum += p[k];
    return sum;
}

// Power-weighted mean frequency of the bins from lo to hi Hz.
inline double centroid (const std::vector<double>& p, double rate, double lo, double hi)
{
    const double w = binWidth (p, rate);
    double sum = 0.0, weighted = 0.0;
    for (size_t k = (size_t) std::max (0.0, std::ceil (lo / w)); k < p.size() && (double) k * w <= hi; ++k)
    {
        sum += p[k];
        weighted += p[k] * (double) k * w;
    }
    return sum > 0.0 ? weighted / sum : 0.0;
}

// The largest bin within `width` Hz of a frequency.
inline double peakNear (const std::vector<double>& p, double rate, double frequency, double width)
{
    const double w = binWidth (p, rate);
    const auto lo = (size_t) std::max (0.0, std::floor ((frequency - width) / w));
    const auto hi = std::min (p.size() - 1, (size_t) std::ceil ((frequency + width) / w));
    double best = 0.0;
    for (size_t k = lo; k <= hi && k < p.size(); ++k)
        best = std::max (best, p[k]);
    return best;
}

inline double largest (const std::vector<double>& p) { return *std::max_element (p.begin(), p.end()); }

// Energy (sum of squares, per second of audio: divided by the rate) and power-weighted mean
// frequency of the part of x between lo and hi Hz: short-time spectra under a sine window at 50 %
// overlap (whose squares add up to one, so the energy of any signal is kept) with frames of about
// 85 ms whatever the rate, the first one centred on the first sample so that an attack counts whole.
struct Band
{
    double energy = 0.0, centroid = 0.0;
};

inline Band band (const std::vector<float>& x, double rate, double lo, double hi)
{
    int order = 1;
    while ((1 << order) < (int) (0.085 * rate))
        ++order;
    const int size = 1 << order, hop = size / 2;
    juce::dsp::FFT fft (order);
    std::vector<float> frame ((size_t) (2 * size));
    const double w = rate / size;
    double energy = 0.0, weighted = 0.0;
    for (int start = -hop; start < (int) x.size(); start += hop)
    {
        std::fill (frame.begin(), frame.end(), 0.0f);
        for (int i = 0; i < size; ++i)
        {
            const int at = start + i;
            if (at >= 0 && at < (int) x.size())
                frame[(size_t) i] = (float) (std::sin (juce::MathConstants<double>::pi * (i + 0.5) / size) * x[(size_t) at]);
        }
        fft.performFrequencyOnlyForwardTransform (frame.data());
        for (int k = 0; k <= size / 2; ++k)
        {
            const double f = k * w;
            if (f < lo || f > hi)
                continue;
            // One-sided: the bins between DC and Nyquist count twice.
            const double e = (double) frame[(size_t) k] * frame[(size_t) k] * (k == 0 || k == size / 2 ? 1.0 : 2.0) / size;
            energy += e;
            weighted += e * f;
        }
    }
    return { energy / rate, energy > 0.0 ? weighted / energy : 0.0 };
}

// Where a component at `frequency` lands when sampled at `rate`.
inline double folded (double frequency, double rate)
{
    const double f = std::fmod (frequency, rate);
    return f > rate / 2.0 ? rate - f : f;
}
} // namespace spectrum
