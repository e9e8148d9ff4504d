#pragma once

#include "engine/core/PatternModel.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace zb
{
// One groove style. Lane variants are 16-character strings, one character per sixteenth:
// "X" accent, "x" normal, "o" soft, "g" ghost, "." rest; each lane's list runs from sparse to dense.
struct Feel
{
    juce::String name;
    float swingMin = 50.0f;  // percent; GENERATE picks the swing inside this range
    float swingMax = 50.0f;
    float weight = 1.0f;     // how often the feel is drawn when none is chosen
    float level = 1.0f;      // velocity scale of every lane except the bass drum
    bool kickPickups = false;
    std::array<float, numSounds> plays {};                         // chance the lane plays at all
    std::array<std::vector<const char*>, numSounds> variants {};   // empty: the lane stays empty
};

// The library, built on first use and read-only afterwards. A pattern's `feel` indexes it.
const std::vector<Feel>& feels();
int feelCount();
bool isValidFeel (int feel) noexcept;

// Lane lengths the poly option picks from for the lanes that may run against the bar.
inline constexpr std::array<int, 7> polyLengths { 3, 5, 6, 7, 9, 10, 12 };

// Base velocity of a pattern character; 0 for a rest or anything unknown.
constexpr int baseVelocity (char c) noexcept
{
    switch (c)
    {
        case 'X': return 124;
        case 'x': return 102;
        case 'o': return 84;
        case 'g': return 58;
        default:  return 0;
    }
}
} // namespace zb
