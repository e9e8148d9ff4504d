#include <gtest/gtest.h>

#include "sound/FastMath.h"

#include <cmath>
#include <limits>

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
