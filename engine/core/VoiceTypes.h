#pragma once

#include <array>

namespace zb
{
// The circuit variants of the sounds that have a TYPE switch; an empty first name means none.
inline constexpr std::array<std::array<const char*, 3>, 11> voiceTypeNames { {
    { nullptr, nullptr, nullptr },
    { nullptr, nullptr, nullptr },
    { "TOM", "CONGA", "BONGO" },
    { "TOM", "CONGA", "BONGO" },
    { "TOM", "CONGA", "BONGO" },
    { "RIM", "CLAVE", "COWBELL" },
    { nullptr, nullptr, nullptr },
    { nullptr, nullptr, nullptr },
    { nullptr, nullptr, nullptr },
    { "CRASH", "SHAKER", "TAMBOURINE" },
    { nullptr, nullptr, nullptr },
} };

constexpr bool hasVoiceType (int sound) noexcept
{
    return sound >= 0 && sound < 11 && voiceTypeNames[(size_t) sound][0] != nullptr;
}
} // namespace zb
