#pragma once

#include <array>
#include <limits>

namespace zb
{
// Up to six square oscillators, summed, with band-limited edges: every edge is a step convolved
// with a Kaiser-windowed sinc that passes up to 0.4 of the sample rate and stops everything above
// 0.55 of it by 50 dB or more (90 dB from 0.6 on), so the harmonics that would fold back under
// 20 kHz at 44.1 kHz are gone, even for squares in the top octaves where plain polynomial steps let
// them through. The sum comes out `delay` samples late (the sinc looks ahead); the start of each
// square is band-limited too.
//
// Between edges a sample costs one addition and one comparison per square: the bank remembers the
// increments it was last given, the phase each square's next edge lies at and the plain sum of the
// squares, and works all of that out again only when an edge comes or an increment changes. An
// edge costs 2 × delay table reads, done as two straight runs the compiler vectorises.
struct SquareBank
{
    static constexpr int maxSquares = 6;
    static constexpr int delay = 16;   // the half-width of the edge, in samples

    // 0..1; +1 below 0.5, -1 from 0.5 on. May be set before the first call of process.
    std::array<double, maxSquares> phase {};
    std::array<float, 4 * delay> ring {};    // the output under construction, around `index`
    int index = 0;
    bool started = false;

    // One sample of the sum of the first `count` squares, each advanced by its increment (cycles
    // per sample). A square whose fundamental lies above 0.45 of the rate is left out (it would be
    // filtered away entirely).
    float process (const double* increments, int count) noexcept;

    // The same, for callers whose increments follow from one number alone (the hit's pitch):
    // make (increments) fills the first `count` (at most maxSquares) increments from it, and is
    // called only when key differs from the last call's. While the pitch stands, a sample neither
    // makes the increments nor compares them with the ones the bank knows.
    template <typename Make>
    float process (double key, int count, Make&& make) noexcept
    {
        if (started && key == lastKey && count == knownCount)
        {
            moveOn (known.data(), count);
            return read();
        }
        double increments[maxSquares];
        make (increments);
        lastKey = key;
        return process (increments, count);
    }

private:
    // What the samples between edges need, made from the increments in `known`.
    std::array<double, maxSquares> known {};     // the increments this was worked out for
    std::array<double, maxSquares> stepBy {};    // what each phase moves by in a sample (0: it stands)
    std::array<double, maxSquares> nextEdge {};  // the phase at which the square next needs attention
    std::array<bool, maxSquares> audible {};
    int knownCount = -1;
    double lastKey = std::numeric_limits<double>::quiet_NaN(); // equal to no key
    float naive = 0.0f;                          // the plain sum of the audible squares

    void start (const double* increments, int count) noexcept;  // the first sample
    void step (const double* increments, int count) noexcept;   // every later one
    void moveOn (const double* increments, int count) noexcept; // step, with the increments known
    float read() noexcept;                                       // the finished sample, after a step
    void advance (int square, double increment) noexcept;
    void noteIncrements (const double* increments, int count) noexcept;
    float plainSum (int count) const noexcept;
    void addStep (float height, double fraction) noexcept;
};
} // namespace zb
