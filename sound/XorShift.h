#pragma once

#include <cstdint>

namespace zb
{
// 32-bit xorshift: every random value of a voice comes from one of these, so a voice with the
// same seed and the same triggers renders the same samples.
struct XorShift
{
    std::uint32_t state = 1;

    std::uint32_t next() noexcept
    {
        std::uint32_t x = state;
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        state = x;
        return x;
    }

    // One output as a value in -1..1.
    static float toBipolar (std::uint32_t x) noexcept { return (float) x * 4.656612873077393e-10f - 1.0f; }

    float draw() noexcept { return toBipolar (next()); }
};
} // namespace zb
