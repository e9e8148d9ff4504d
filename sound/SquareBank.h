#pragma once

#include <array>

namespace zb
{
// Up to six square oscillators, summed, with band-limited edges: every edge is a step convolved
// with a Kaiser-windowed sinc that passes up to 0.4 of the sample rate and stops everything above
// 0.55 of it by 50 dB or more (90 dB from 0.6 on), so the harmonics that would fold back under
// 20 kHz at 44.1 kHz are gone, even for squares in the top octaves where plain polynomial steps let
// them through. The sum comes out `delay` samples late (the sinc looks ahead); the start of each
// square is band-limited too. About as cheap as a naive square away from the edges; an edge costs
// 2 × delay table reads.
struct SquareBank
{
    static constexpr int maxSquares = 6;
    static constexpr int delay = 16;   // the half-width of the edge, in samples

    std::array<double, maxSquares> phase {}; // 0..1; +1 below 0.5, -1 from 0.5 on
    std::array<float, 4 * delay> ring {};    // the output under construction, around `index`
    int index = 0;
    bool started = false;

    // One sample of the sum of the first `count` squares, each advanced by its increment (cycles
    // per sample). A square whose fundamental lies above 0.45 of the rate is left out (it would be
    // filtered away entirely).
    float process (const double* increments, int count) noexcept;

private:
    void addStep (float height, double fraction) noexcept;
};
} // namespace zb
