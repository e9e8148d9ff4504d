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
