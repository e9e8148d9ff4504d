#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "sound/VectorLanes.h"

namespace zb::fastmath
{
// Inline replacements for the library's sin, tan, exp2 and tanh on the per-sample paths. They work
// in double and are more accurate than the float audio they feed (relative errors from 1e-13 to
// 2e-8), so swapping them in changes the sound only by float rounding; what they save is the call
// and the library's handling of every corner of the number range, which the audio never visits.

// Polynomial fits (Chebyshev, then expanded) on the ranges named; errors are the fits' maxima.

// sin(2 pi q) / q as a polynomial in q^2, for |q| <= 1/4; relative error 5e-14. For plain numbers
// and lanes of them.
template <typename Real>
inline Real sinQuarterCycle (Real q) noexcept
{
    const Real t = q * q;
    return q * (6.2831853071792701
                + t * (-41.341702239903672
                + t * (81.605249149015829
                + t * (-76.705847543773267
                + t * (42.058134871372057
                + t * (-15.081483206893
                + t * 3.6658551595639612))))));
}

// Whole number nearest below x, for |x| well inside the 64-bit integer range; plain SSE2, where
// std::floor would be a library call.
inline double floorOf (double x) noexcept
{
    const auto n = (double) (std::int64_t) x;
    return n > x ? n - 1.0 : n;
}

// sin(2 pi q) for -1/2 <= q <= 1/2.
inline double sinHalfCycle (double q) noexcept
{
    if (q > 0.25)
        q = 0.5 - q;
    else if (q < -0.25)
        q = -0.5 - q;
    return sinQuarterCycle (q);
}

// sin(2 pi x phase), phase in cycles (any finite value of moderate size).
inline double sinCycles (double phase) noexcept
{
    return sinHalfCycle (phase - floorOf (phase + 0.5));
}

// sin(2 pi x phase) for an oscillator's phase, 0 <= phase < 1.
inline double sinOfPhase (double phase) noexcept
{
    return sinHalfCycle (phase < 0.5 ? phase : phase - 1.0);
}

// sinOfPhase of two oscillators at once, lane by lane the same values, without a jump.
inline Double2 sinOfPhase (Double2 phase) noexcept
{
    Double2 q = phase < 0.5 ? phase : phase - 1.0;
    q = q > 0.25 ? 0.5 - q : (q < -0.25 ? -0.5 - q : q);
    return sinQuarterCycle (q);
}

// tan(pi x r) for 0 <= r < 1/2: the ratio of two accurate sines, so the result keeps its relative
// accuracy right up to the pole.
inline double tanHalfCycles (double r) noexcept
{
    return sinQuarterCycle (0.5 * r) / sinQuarterCycle (0.25 - 0.5 * r);
}

// 2^y; accurate to 6e-11 relative. y is limited to the normal range of double.
inline double exp2 (double y) noexcept
{
    y = y < -1020.0 ? -1020.0 : (y > 1020.0 ? 1020.0 : y);
    const double n = floorOf (y);
    const double f = y - n; // 0 .. 1
    const double p = 0.99999999994493891
                     + f * (0.69314718760365428
                     + f * (0.24022635948082669
                     + f * (0.055505281683393634
                     + f * (0.0096135652077992233
                     + f * (0.0013429377640618904
                     + f * (0.00014302555475666126
                     + f * 2.1642701100512147e-5))))));
    const auto bits = (std::uint64_t) ((std::int64_t) n + 1023) << 52;
    double scale;
    std::memcpy (&scale, &bits, sizeof scale);
    return p * scale;
}

// The two halves of tanh below, written once for plain numbers and for lanes of them (anything
// with +, * and / that takes a double on either side).

// tanh(a) for 0 <= a < 1/2: an odd polynomial, relative error 3e-10.
template <typename Real>
inline Real tanhNearZero (Real a) noexcept
{
    const Real t = a * a;
    return a * (0.99999999968054979
                + t * (-0.33333324120220519
                + t * (0.13332900258320792
                + t * (-0.053893224570864577
                + t * (0.021273822075600882
                + t * -0.0066120141347143701)))));
}

// tanh(x) for |x| <= 10: a rational function of x^2 (a least-squares fit with equal ripple, where
// tanh has reached 1 in float), relative error 2e-8 over the whole range, so the float result is
// within one step of the exact one.
template <typename Real>
inline Real tanhRational (Real x) noexcept
{
    const Real t = x * x;
    const Real p = 0.99999998060345812
                   + t * (0.13039243278108173
                   + t * (0.003054173070469646
                   + t * (1.0641442979398943e-5
                   + t * (-1.8204321073628728e-8
                   + t * (4.3447489980237219e-11
                   + t * -6.2121195140136045e-14)))));
    const Real q = 1.0
                   + t * (0.46372559480335211
                   + t * (0.024296290585276133
                   + t * 0.00024740793283005343));
    return x * p / q;
}

// tanh: near zero, where most audio sits, the polynomial; further out the rational function. A NaN
// stays NaN.
inline double tanh (double x) noexcept
{
    const double a = std::abs (x);
    if (a < 0.5)
    {
        const double r = tanhNearZero (a);
        return x < 0.0 ? -r : r;
    }
    return tanhRational (std::min (std::max (x, -10.0), 10.0));
}

// tanh lane by lane, with the same results as tanh bit for bit but without a jump: both halves are
// worked out and each lane picks its own, so audio that crosses +-1/2 at random costs no
// mispredicted branches.
inline Double2 tanh (Double2 x) noexcept
{
    const Double2 a = absOf (x);
    const Double2 r = tanhNearZero (a);
    const Double2 nearZero = x < 0.0 ? -r : r;
    Double2 limited = x < -10.0 ? Double2 { -10.0, -10.0 } : x; // as std::max and std::min: a NaN stays
    limited = 10.0 < limited ? Double2 { 10.0, 10.0 } : limited;
    return a < 0.5 ? nearZero : tanhRational (limited);
}

// Four floats at once, each as tanh (float).
inline Float4 tanh (Float4 x) noexcept
{
    return toFloat (tanh (lowPairToDouble (x)), tanh (highPairToDouble (x)));
}

inline float tanh (float x) noexcept { return (float) tanh ((double) x); }

// Four floats at once, worked out in float: the rational function alone, without a jump, for
// saturators whose float rounding dominates anyway. Within 4e-7 of tanh (a few steps of float)
// and never beyond +-1; a NaN stays NaN.
inline Float4 tanhInFloat (Float4 x) noexcept
{
    const Float4 one { 1.0f, 1.0f, 1.0f, 1.0f }, limit = 10.0f * one;
    x = x < -limit ? -limit : x;
    x = limit < x ? limit : x;
    const Float4 t = x * x;
    const Float4 p = 0.99999998f
                     + t * (0.13039243f
                     + t * (0.0030541731f
                     + t * (1.0641443e-5f
                     + t * (-1.8204321e-8f
                     + t * (4.344749e-11f
                     + t * -6.2121195e-14f)))));
    const Float4 q = 1.0f
                     + t * (0.46372559f
                     + t * (0.024296291f
                     + t * 0.00024740793f));
    const Float4 r = x * p / q;
    return r < -one ? -one : (one < r ? one : r);
}
} // namespace zb::fastmath
