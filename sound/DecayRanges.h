#pragma once

#include <array>

namespace zb
{
struct DecayRange
{
    double minSeconds, maxSeconds;
};

// The decay range of each sound in its first TYPE (and of the sounds without a TYPE), in sound order.
extern const std::array<DecayRange, 11> ranges;

// The range of one sound and TYPE; the other TYPEs of the toms, rim shot and cymbal have ranges of their own.
DecayRange decayRangeFor (int voice, int type) noexcept;

// DECAY 0..1 (clamped) to seconds, exponentially between the range's ends.
double decaySecondsFor (int voice, int type, float decay) noexcept;
} // namespace zb
