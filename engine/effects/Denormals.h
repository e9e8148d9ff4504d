#pragma once

#include <cmath>

namespace zb
{
// Feedback and filter states that decay towards silence would otherwise crawl through the
// denormal range for a long time after the input stops; snapping them to zero lets every tail
// end in true silence whatever the thread's floating-point mode.
inline float flushTiny (float value) noexcept
{
    return std::abs (value) < 1.0e-20f ? 0.0f : value;
}

inline double flushTiny (double value) noexcept
{
    return std::abs (value) < 1.0e-20 ? 0.0 : value;
}
} // namespace zb
