#include <gtest/gtest.h>

#include "sound/FastMath.h"
#include "sound/RepeatedSum.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace fm = zb::fastmath;

// The replacements must agree with the library far below what float audio can tell apart.
TEST (FastMath, AgreesWithTheLibraryWellWithinFloatRounding)
{
    constexpr double pi = 3.14159265358979323846;
    double worstTanh = 0.0, worstSin = 0.0, worstTan = 0.0, worstExp2 = 0.0;
    for (int i = 0; i <= 200000; ++i)
    {
        const double u = i / 200000.0; // 0 .. 1
        const double x = 24.0 * u - 12.0;
        worstTanh = std::max (worstTanh, std::abs (fm::tanh (x) - std::tanh (x)));
        worstSin = std::max (worstSin, std::abs (fm::sinCycles (6.0 * u - 3.0) - std::sin (2.0 * pi * (6.0 * u - 3.0))));
        if (u < 1.0)
            worstSin = std::max (worstSin, std::abs (fm::sinOfPhase (u) - std::sin (2.0 * pi * u)));
        const double r = 0.4999 * u;
        worstTan = std::max (worstTan, std::abs (fm::tanHalfCycles (r) / std::tan (pi * r) - 1.0) * (r > 0.0 ? 1.0 : 0.0));
        worstExp2 = std::max (worstExp2, std::abs (fm::exp2 (x * 4.0) / std::exp2 (x * 4.0) - 1.0));
    }
    EXPECT_LT (worstTanh, 3.0e-8); // under half a float step at full scale
    EXPECT_LT (worstSin, 1.0e-12);
    EXPECT_LT (worstTan, 1.0e-11);
    EXPECT_LT (worstExp2, 1.0e-9);

    // Relative accuracy near zero, saturation, and NaN passes through.
    EXPECT_NEAR (fm::tanh (1.0e-6) / 1.0e-6, 1.0, 3.0e-8);
    EXPECT_EQ (fm::tanh (50.0f), 1.0f);
    EXPECT_EQ (fm::tanh (-std::numeric_limits<float>::infinity()), -1.0f);
    EXPECT_TRUE (std::isnan (fm::tanh (std::numeric_limits<float>::quiet_NaN())));
}

// The lane forms are the scalar tanh bit for bit, on both sides of every switch between its halves
// (+-1/2, +-10), at the signed zeros, beyond the range and for NaN, in every lane.
TEST (FastMath, TanhOverLanesIsTheScalarTanhBitForBit)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> inputs { 0.0, -0.0, 0.5, -0.5, std::nextafter (0.5, 0.0), -std::nextafter (0.5, 0.0),
                                 10.0, -10.0, std::nextafter (10.0, 11.0), 1.0e-30, -3.0e-9, 1.0e6, inf, -inf, nan };
    for (int i = 0; i <= 40000; ++i)
        inputs.push_back (24.0 * i / 40000.0 - 12.0);
    std::vector<float> floatInputs (inputs.begin(), inputs.end());
    floatInputs.push_back (std::nextafter (0.5f, 0.0f));

    const auto sameBits = [] (auto a, auto b) { return std::memcmp (&a, &b, sizeof a) == 0; };
    for (size_t i = 0; i + 1 < inputs.size(); ++i)
    {
        const double a = inputs[i], b = inputs[i + 1];
        const zb::Double2 pair = fm::tanh (zb::Double2 { a, b });
        EXPECT_TRUE (sameBits (pair[0], fm::tanh (a)) && sameBits (pair[1], fm::tanh (b))) << a << ", " << b;
    }
    for (size_t i = 0; i + 1 < floatInputs.size(); ++i)
    {
        const float a = floatInputs[i], b = floatInputs[i + 1];
        const zb::Float4 four = fm::tanh (zb::Float4 { a, b, -a, -b });
        EXPECT_TRUE (sameBits (four[0], fm::tanh (a)) && sameBits (four[1], fm::tanh (b))
                     && sameBits (four[2], fm::tanh (-a)) && sameBits (four[3], fm::tanh (-b)))
            << a << ", " << b;
    }
}

// The block-at-once sum must land on the very double the sample-by-sample loop reaches: phases
// moved on through silence and phases moved on while sounding have to agree to the bit.
TEST (RepeatedSum, LandsWhereTheLoopOfAdditionsLands)
{
    auto loop = [] (double x, double step, std::int64_t n)
    {
        for (std::int64_t i = 0; i < n; ++i)
            x += step;
        return x;
    };

    std::mt19937 random (20261214);
    auto uniform = [&random] { return std::uniform_real_distribution<double> (0.0, 1.0) (random); };
    auto between = [&random] (int low, int high) { return std::uniform_int_distribution<int> (low, high - 1) (random); };
    for (int trial = 0; trial < 4000; ++trial)
    {
        const double x = trial % 10 == 0 ? 0.0 : std::ldexp (uniform(), between (-20, 4));
        double step = std::ldexp (0.5 + 0.5 * uniform(), between (-60, 0));
        if (trial % 7 == 0 && x > 0.0)
        {
            // Exactly half way between two spacings of x's binade: the sum rounds by its parity.
            int exponent = 0;
            std::frexp (x, &exponent);
            const double spacing = std::ldexp (1.0, exponent - std::numeric_limits<double>::digits);
            step = (double) between (0, 9) * spacing + 0.5 * spacing;
        }
        const auto n = (std::int64_t) between (0, 5000);
        ASSERT_EQ (zb::addRepeatedly (x, step, n), loop (x, step, n)) << "x " << x << ", step " << step << ", n " << n;
    }
    // The echo's wobble at 48 kHz across the turn of its phase.
    const double wobbleStep = 6.283185307179586 * 0.45 / 48000.0;
    for (const double x : { 0.0, 0.49999, 3.999, 6.28, 7.9999 })
        EXPECT_EQ (zb::addRepeatedly (x, wobbleStep, 512), loop (x, wobbleStep, 512)) << x;
}

// The float saturator: within a few float steps of tanh everywhere, odd to the bit, never beyond
// +-1, and what the range ends and NaN give.
TEST (FastMath, TanhInFloatStaysWithinAFewFloatStepsAndNeverBeyondOne)
{
    double worstRelative = 0.0;
    for (int i = 0; i <= 400000; ++i)
    {
        const float x = 24.0f * (float) i / 400000.0f - 12.0f;
        const zb::Float4 in { x, -x, 1.0e-3f * x, 1.0e-7f * x };
        const zb::Float4 out = fm::tanhInFloat (in);
        for (int lane = 0; lane < 4; ++lane)
        {
            const double exact = std::tanh ((double) in[lane]);
            if (exact != 0.0)
                worstRelative = std::max (worstRelative, std::abs (out[lane] - exact) / std::abs (exact));
            EXPECT_LE (std::abs (out[lane]), 1.0f);
        }
        EXPECT_EQ (out[1], -out[0]) << x;
    }
    EXPECT_LT (worstRelative, 5.0e-7);

    constexpr float inf = std::numeric_limits<float>::infinity();
    const zb::Float4 ends = fm::tanhInFloat (zb::Float4 { 0.0f, 50.0f, -inf, std::numeric_limits<float>::quiet_NaN() });
    EXPECT_EQ (ends[0], 0.0f);
    EXPECT_EQ (ends[1], 1.0f);
    EXPECT_EQ (ends[2], -1.0f);
    EXPECT_TRUE (std::isnan (ends[3]));
}
