#pragma once

#include <cstdint>
#include <cstring>

namespace zb
{
// True when every sample is zero (either sign). A plain loop over the bits, which the compiler
// turns into wide operations; far cheaper than the processing it lets an effect skip.
inline bool isSilent (const float* samples, int numSamples) noexcept
{
    std::uint32_t any = 0;
    for (int i = 0; i < numSamples; ++i)
    {
        std::uint32_t bits;
        std::memcpy (&bits, samples + i, sizeof bits);
        any |= bits << 1; // the sign bit falls off: -0 counts as silence
    }
    return any == 0;
}
} // namespace zb
