#include <gtest/gtest.h>

#include "SpectrumTesting.h"
#include "sound/CircuitTools.h"
#include "sound/SquareBank.h"
#include "sound/Upsampler.h"
#include "sound/Svf.h"
#include "sound/XorShift.h"

#include <algorithm>
#include <cmath>
#include <vector>

TEST (Svf, DefaultAndCoefficientsFollowTheTrapezoidalDesign)
{
    zb::Svf f;
    EXPECT_EQ (f.a1, 1.0f);
    EXPECT_EQ (f.a2, 0.0f);
    EXPECT_EQ (f.a3, 0.0f);
    EXPECT_FLOAT_EQ (f.k, 1.4142f);

    f.set (1000.0, 2.0, 48000.0);
    const double g = std::tan (3.14159265358979323846 * 1000.0 / 48000.0);
    const double a1 = 1.0 / (1.0 + g * (g + 0.5));
    EXPECT_FLOAT_EQ (f.k, 0.5f);
    EXPECT_FLOAT_EQ (f.a1, (float) a1);
    EXPECT_FLOAT_EQ (f.a2, (float) (g * a1));
    EXPECT_FLOAT_EQ (f.a3, (float) (g * g * a1));
}

TEST (Svf, SplitsDirectCurrentIntoLowOnly)
{
    zb::Svf f;
    f.set (500.0, 0.707, 44100.0);
    zb::Svf::Outputs o {};
    for (int i = 0; i < 20000; ++i)
        o = f.process (1.0f);
    EXPECT_NEAR (o.low, 1.0f, 1.0e-4f);
    EXPECT_NEAR (o.band, 0.0f, 1.0e-4f);
    EXPECT_NEAR (o.high, 0.0f, 1.0e-4f);
}

// Near Nyquist with high resonance the integrator states hold far more than the filter puts out;
// dropping the cutoff must not let that out as a burst, and setting the same cutoff again must
// leave the running filter untouched.
TEST (Svf, RetuningReleasesNoStoredEnergy)
{
    constexpr double sr = 44100.0;
    zb::Svf f, same;
    f.set (0.49 * sr, 6.707, sr);
    same.set (0.49 * sr, 6.707, sr);
    float steadyPeak = 0.0f;
    for (int i = 0; i < 4000; ++i)
    {
        const float x = i % 2 == 0 ? 1.0f : -0.3f; // strong content at Nyquist
        const float low = f.process (x).low;
        steadyPeak = std::max (steadyPeak, std::abs (low));
        if (i % 16 == 0)
            same.set (0.49 * sr, 6.707, sr);
        ASSERT_NEAR (same.process (x).low, low, 1.0e-4f);
    }
    ASSERT_GT (std::abs (f.ic1), 10.0f * steadyPeak); // the stored surplus the fault came from

    for (const double cutoff : { 0.3 * sr, 2000.0, 10.0 })
    {
        zb::Svf dropped = f;
        dropped.set (cutoff, 6.707, sr);
        float peak = 0.0f;
        for (int i = 0; i < 2000; ++i)
            peak = std::max (peak, std::abs (dropped.process (i % 2 == 0 ? 1.0f : -0.3f).low));
        EXPECT_LT (peak, 2.0f * steadyPeak) << cutoff; // the stored surplus stays in
    }
}

// One square alone at 44.1 kHz, from the bottom of the metal sounds to the top of the tambourine
// two octaves up: the odd harmonics above Nyquist that would fold back under 20 kHz stay 60 dB
// below the fundamental, which keeps the level of an ideal square.
TEST (SquareBank, SquaresKeepTheirHarmonicsAndFoldNoneBack)
{
    const double rate = 44100.0;
    for (double frequency : { 205.3, 800.0, 2480.0, 5290.0, 9380.0, 13000.0, 18760.0 })
    {
        SCOPED_TRACE (testing::Message() << frequency << " Hz");
        zb::SquareBank bank;
        bank.phase[0] = 0.3;
        const double increment = frequency / rate;
        std::vector<float> square (1 << 15), sine (1 << 15);
        for (int i = 0; i < 1000; ++i)
            bank.process (&increment, 1);
        for (size_t i = 0; i < square.size(); ++i)
        {
            square[i] = bank.process (&increment, 1);
            sine[i] = (float) (4.0 / juce::MathConstants<double>::pi * std::sin (juce::MathConstants<double>::twoPi * frequency * (double) i / rate));
        }
        const auto p = spectrum::power (square, 15);
        const double width = 4.0 * spectrum::binWidth (p, rate);
        const double fundamental = spectrum::peakNear (p, rate, frequency, width);
        EXPECT_NEAR (spectrum::decibels (fundamental / spectrum::peakNear (spectrum::power (sine, 15), rate, frequency, width)),
                     0.0, frequency < 0.4 * rate ? 0.1 : 1.0);

        double worst = 0.0;
        for (int h = 3; h * frequency < 20.0 * rate; h += 2)
        {
            const double f = spectrum::folded (h * frequency, rate);
            bool onAHarmonic = false;
            for (int k = 1; k * frequency < rate / 2; k += 2)
                onAHarmonic = onAHarmonic || std::abs (k * frequency - f) < 2.0 * width;
            if (h * frequency > rate / 2 && f < 20000.0 && ! onAHarmonic)
                worst = std::max (worst, spectrum::peakNear (p, rate, f, width));
        }
        EXPECT_LT (spectrum::decibels (worst / fundamental), -60.0);
    }
}

TEST (SquareBank, BoundedWithoutOffsetAndSilentAboveItsRange)
{
    zb::SquareBank bank;
    const double increments[] { 440.0 / 48000.0, 0.7, 3.7, std::nan ("") };
    double sum = 0.0;
    const int n = 48000;
    for (int i = 0; i < n; ++i)
    {
        const float v = bank.process (increments, 4); // only the first is within range
        ASSERT_TRUE (std::isfinite (v));
        ASSERT_LE (std::abs (v), 1.2f);
        sum += v;
    }
    EXPECT_NEAR (sum / n, 0.0, 0.01);
    for (double phase : bank.phase)
    {
        EXPECT_GE (phase, 0.0);
        EXPECT_LT (phase, 1.0);
    }
}

// Raising 48 kHz to 96 or 192 kHz keeps every tone below 20 kHz at its level and the input
// samples as they were.
TEST (Upsampler, PassesTheAudibleBandUnchanged)
{
    for (int factor : { 2, 4, 8 })
        for (double frequency : { 100.0, 5000.0, 15000.0, 20000.0 })
        {
            SCOPED_TRACE (testing::Message() << "x" << factor << " " << frequency << " Hz");
            zb::Upsampler up;
            up.prepare (factor);
            ASSERT_EQ (up.getFactor(), factor);
            const int blocks = 400;
            std::vector<float> in ((size_t) (blocks * zb::Upsampler::maxInput)), out (in.size() * (size_t) factor);
            for (size_t i = 0; i < in.size(); ++i)
                in[i] = (float) std::sin (juce::MathConstants<double>::twoPi * frequency * (double) i / 48000.0);
            for (int b = 0; b < blocks; ++b)
                up.process (in.data() + b * zb::Upsampler::maxInput, zb::Upsampler::maxInput,
                            out.data() + (size_t) (b * zb::Upsampler::maxInput * factor));
            float peak = 0.0f;
            for (size_t i = out.size() / 2; i < out.size(); ++i)
                peak = std::max (peak, std::abs (out[i]));
            EXPECT_NEAR (20.0 * std::log10 (peak), 0.0, 0.1);
        }

    zb::Upsampler two;
    two.prepare (2);
    const float in[] { 0.3f, -0.7f, 0.1f, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    float out[32];
    two.process (in, 16, out);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (out[2 * (i + 8)], in[i]); // eight input samples late, unchanged
}

TEST (XorShift, KnownSequenceAndDrawRange)
{
    zb::XorShift x;
    x.state = 1;
    EXPECT_EQ (x.next(), 270369u);
    EXPECT_FLOAT_EQ (zb::XorShift::toBipolar (0u), -1.0f);
    EXPECT_FLOAT_EQ (zb::XorShift::toBipolar (0x80000000u), 0.0f);
    for (int i = 0; i < 10000; ++i)
    {
        const float u = x.draw();
        ASSERT_GE (u, -1.0f);
        ASSERT_LE (u, 1.0f);
    }
}

// The turning pointers follow the sines of the phases over a long ride, through increments that
// hold for a while, move every 16 samples like the pitch LFO, and glide on every sample like a
// pitch envelope; the phases themselves move exactly as the plain oscillators'.
TEST (TurningSines, FollowTheSinesOfThePhasesWhateverTheIncrementsDo)
{
    zb::CircuitTools tools;
    tools.setSampleRate (48000.0);
    double turning[2] { 0.3, 0.8 }, plain[2] { 0.3, 0.8 };
    zb::TurningSines state;
    double worst = 0.0;
    for (int i = 0; i < 480000; ++i)
    {
        const int stretch = (i / 60000) % 3;
        double factor = 1.0;
        if (stretch == 1)
            factor = 1.0 + 0.05 * std::sin (0.001 * (i / 16));
        else if (stretch == 2)
            factor = 1.0 + 0.5 * std::exp (-((i % 60000) / 3000.0));
        const auto a = tools.turningSines (turning, state, 2830.0 * factor, 4690.0 * factor);
        const auto b = tools.sines (plain, 2830.0 * factor, 4690.0 * factor);
        ASSERT_EQ (turning[0], plain[0]);
        ASSERT_EQ (turning[1], plain[1]);
        worst = std::max ({ worst, (double) std::abs (a.first - b.first), (double) std::abs (a.second - b.second) });
    }
    EXPECT_LT (worst, 1.0e-6); // float rounding of the output; the pointers themselves stay far closer
}
