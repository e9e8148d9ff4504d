#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace zb
{
// One hit of a fill phrase: a sound at a position in the bar.
struct FillHit
{
    int voice;     // sound index
    int step;      // 0..15 within the bar
    int velocity;
};

// The five one-bar phrases the sequencer plays while FILL is held.
const std::vector<std::vector<FillHit>>& fillPhrases();

// Phrase per feel: { even bars, odd bars }, in library order.
inline constexpr std::array<std::array<int, 2>, 9> byFeel { {
    { 2, 0 }, // Classic House
    { 2, 0 }, // Deep House
    { 0, 2 }, // Garage Shuffle
    { 4, 0 }, // Minimal
    { 1, 3 }, // Detroit Techno
    { 3, 1 }, // Berlin Techno
    { 0, 3 }, // Acid Jack
    { 4, 1 }, // Afro House
    { 3, 0 }, // Electro Break
} };

// The phrase for a bar of a pattern of this feel; a pattern without a known feel alternates 0 and 1.
int fillPhraseFor (int feel, std::int64_t bar) noexcept;

// Velocity of the fill phrase's hit for `voice` at global sixteenth `step` (0 when it has none there).
int fillVelocity (int voice, std::int64_t step, int feel);
} // namespace zb
