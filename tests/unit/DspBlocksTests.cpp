#include <gtest/gtest.h>

#include "sound/BlepSquare.h"
#include "sound/Svf.h"
#include "sound/XorShift.h"

#include <cmath>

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

TEST (BlepSquare, SquareWithSmoothedEdgesAndNoOffset)
{
    zb::BlepSquare s;
    const double increment = 440.0 / 48000.0;
    double sum = 0.0;
    float lowest = 0.0f, highest = 0.0f;
    const int n = 48000;
    for (int i = 0; i < n; ++i)
    {
        const float v = s.process (increment);
        sum += v;
        lowest = std::min (lowest, v);
        highest = std::max (highest, v);
    }
    EXPECT_NEAR (sum / n, 0.0, 0.01);
    EXPECT_LE (highest, 1.0f);
    EXPECT_GE (lowest, -1.0f);

    // Away from the edges it is the plain square.
    zb::BlepSquare first, second;
    second.phase = 0.7;
    EXPECT_FLOAT_EQ (first.process (0.24), 1.0f);
    EXPECT_FLOAT_EQ (second.process (0.01), -1.0f);
}

TEST (BlepSquare, StaysBoundedWhenTheIncrementPassesAWholeCycle)
{
    zb::BlepSquare s;
    for (int i = 0; i < 1000; ++i)
    {
        const float v = s.process (3.7);
        ASSERT_TRUE (std::isfinite (v));
        ASSERT_LE (std::abs (v), 3.0f);
        ASSERT_LT (s.phase, 1.0);
    }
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
