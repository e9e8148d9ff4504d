#pragma once

// The output meter's movement at the panel's 30 Hz: a level that jumps up to each new peak and
// falls 1.6 dB per tick, and a peak hold that falls 0.35 dB per tick. All values in dB, floor -60.

#include <algorithm>
#include <cmath>

namespace meter
{
constexpr float floorDb = -60.0f;

inline float toDecibels (float peak)
{
    return peak > 0.0f ? std::max (20.0f * std::log10 (peak), floorDb) : floorDb;
}

struct Channel
{
    float level = floorDb;
    float hold = floorDb;

    // One tick with the linear peak since the last one. True when the level moved enough to repaint.
    bool advance (float peak)
    {
        const float previous = level;
        level = std::max (level - 1.6f, toDecibels (peak));
        hold = std::max (hold - 0.35f, level);
        return std::abs (level - previous) > 0.05f;
    }
};
} // namespace meter
