#pragma once

#include <cstdint>

namespace zb
{
// The 32-bit finaliser of MurmurHash3. Every repeatable choice made from a seed (generator dice,
// chance decisions in exported MIDI) goes through it, so nearby seeds give unrelated results.
constexpr std::uint32_t fmix32 (std::uint32_t x) noexcept
{
    x ^= x >> 16;
    x *= 0x85ebca6bu;
    x ^= x >> 13;
    x *= 0xc2b2ae35u;
    x ^= x >> 16;
    return x;
}
} // namespace zb
