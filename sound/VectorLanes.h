#pragma once

#include <cstdint>

namespace zb
{
// Numbers side by side that one instruction works on together, in GCC's and Clang's vector
// extension (SSE2 on x86-64, NEON on ARM, plain numbers where there is neither). Every operation
// is the plain IEEE one lane by lane, with no fused multiply-add and no reordering, so code written
// with these gives the same bits as the same code run number by number. A comparison gives a lane
// of all ones where it holds, and `condition ? a : b` picks lane by lane without a jump.
// Fill float lanes from floats: GCC 12 has been seen to drop the rounding of a double to float
// when the lanes it went into are widened back to double within the same few statements.
using Float4 = float __attribute__ ((vector_size (16)));
using Double2 = double __attribute__ ((vector_size (16)));
using Int4 = std::int32_t __attribute__ ((vector_size (16)));
using Long2 = std::int64_t __attribute__ ((vector_size (16)));

inline Float4 absOf (Float4 x) noexcept { return (Float4) ((Int4) x & 0x7fffffff); }
inline Double2 absOf (Double2 x) noexcept { return (Double2) ((Long2) x & 0x7fffffffffffffffLL); }

// The first two lanes in double and back.
inline Double2 lowPairToDouble (Float4 x) noexcept { return Double2 { (double) x[0], (double) x[1] }; }
inline Double2 highPairToDouble (Float4 x) noexcept { return Double2 { (double) x[2], (double) x[3] }; }
inline Float4 toFloat (Double2 low, Double2 high) noexcept
{
    return Float4 { (float) low[0], (float) low[1], (float) high[0], (float) high[1] };
}
} // namespace zb
