#include "sound/SquareBank.h"

#include "sound/KaiserWindow.h"
#include "sound/VectorLanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>
#include <vector>

namespace zb
{
namespace
{
constexpr int halfWidth = SquareBank::delay;
constexpr int width = 2 * halfWidth;  // output samples an edge touches
constexpr int phases = 64;            // table points per sample
constexpr int ringSize = (int) std::tuple_size<decltype (SquareBank::ring)>::value;
constexpr int ringMask = ringSize - 1;

// The band-limited unit step at offsets -halfWidth .. +halfWidth samples from the edge, `phases`
// points per sample: the running integral of a Kaiser-windowed sinc with its cutoff at 0.47 of the
// rate, normalised to end at exactly 1. Kept as what an edge adds to the naive square, one row per
// table phase: row p holds, for each of the `width` output samples, the smooth step minus the plain
// one at that phase. An edge between two phases reads both rows and goes the fraction of the way
// from one to the other, in two straight runs of multiply-adds. The table is read in every block a
// hat or cymbal plays, so it is kept small: 8 kB, with the slopes worked out as they are read
// rather than stored beside the rows.
struct StepTable
{
    using Row = std::array<float, width>;
    // One row more than the phases: an edge exactly one sample before its sample reads row
    // `phases`, and its neighbour, with nothing of the neighbour taken.
    std::array<Row, phases + 2> rows {};

    StepTable()
    {
        constexpr double pi = 3.14159265358979323846, cutoff = 0.47, beta = 9.0;
        const int n = width * phases + 1;
        std::vector<double> impulse ((size_t) n), integral ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            const double t = -halfWidth + (double) i / phases;
            const double x = 2.0 * cutoff * t;
            const double sinc = std::abs (x) < 1.0e-12 ? 1.0 : std::sin (pi * x) / (pi * x);
            const double u = t / halfWidth;
            impulse[(size_t) i] = sinc * kaiserWindow (u, beta);
        }
        for (int i = 1; i < n; ++i)
            integral[(size_t) i] = integral[(size_t) i - 1] + 0.5 * (impulse[(size_t) i] + impulse[(size_t) i - 1]);

        std::vector<float> values ((size_t) n + 1);
        for (int i = 0; i < n; ++i)
            values[(size_t) i] = (float) (integral[(size_t) i] / integral[(size_t) n - 1]);
        values[(size_t) n] = 1.0f; // the step has ended

        for (int p = 0; p <= phases; ++p)
            for (int k = 0; k < width; ++k)
                rows[(size_t) p][(size_t) k] = values[(size_t) (k * phases + p)] - (k >= halfWidth ? 1.0f : 0.0f);
        rows[(size_t) phases + 1] = rows[(size_t) phases];
    }
};

// Made once, before any audio thread runs.
const StepTable stepTable;

// Adds height × (here + f × (next - here)) to `count` ring slots from `first` on. Subtracting the
// two rows gives the very float the difference of the two step values gives: where the plain step
// is 1, both values lie within a factor of two of 1, so taking 1 off each is exact.
void addRun (float* ring, const float* here, const float* next, float height, float f, int count) noexcept
{
    for (int k = 0; k < count; ++k)
        ring[k] += height * (here[k] + f * (next[k] - here[k]));
}
} // namespace

void SquareBank::addStep (float height, double fraction) noexcept
{
    // The edge lies `fraction` (0..1) samples before the sample at `index`; it reaches from
    // `halfWidth` samples before that sample to `halfWidth` - 1 after it, which may wrap round the
    // ring once.
    const double position = fraction * phases;
    const int base = (int) position;
    const float f = (float) (position - base);
    const auto& here = stepTable.rows[(size_t) base];
    const auto& next = stepTable.rows[(size_t) base + 1];
    const int first = (index - halfWidth) & ringMask;
    const int straight = std::min (width, ringSize - first);
    addRun (ring.data() + first, here.data(), next.data(), height, f, straight);
    addRun (ring.data(), here.data() + straight, next.data() + straight, height, f, width - straight);
}

void SquareBank::advance (int square, double increment) noexcept
{
    double& ph = phase[(size_t) square];
    if (! (increment > 0.0 && increment < 0.45))
    {
        if (increment > 0.0 && std::isfinite (increment))
        {
            ph += increment;
            ph -= std::floor (ph);
        }
        return;
    }

    const double next = ph + increment;
    if (ph < 0.5 && next >= 0.5)
        addStep (-2.0f, (next - 0.5) / increment);
    if (next >= 1.0)
    {
        ph = next - 1.0;
        addStep (2.0f, ph / increment);
    }
    else
    {
        ph = next;
    }
}

float SquareBank::plainSum (int count) const noexcept
{
    float sum = 0.0f;
    for (int i = 0; i < count; ++i)
        if (audible[(size_t) i])
            sum += phase[(size_t) i] < 0.5 ? 1.0f : -1.0f;
    return sum;
}

void SquareBank::noteIncrements (const double* increments, int count) noexcept
{
    constexpr double never = std::numeric_limits<double>::infinity();
    knownCount = count;
    for (int i = 0; i < maxSquares; ++i)
    {
        const double increment = i < count ? increments[i] : 0.0;
        const bool moves = increment > 0.0 && std::isfinite (increment);
        known[(size_t) i] = increment;
        audible[(size_t) i] = increment > 0.0 && increment < 0.45;
        stepBy[(size_t) i] = moves ? increment : 0.0;
        // A square left out only needs attention when its phase wraps.
        nextEdge[(size_t) i] = ! moves ? never : audible[(size_t) i] && phase[(size_t) i] < 0.5 ? 0.5 : 1.0;
    }
    naive = plainSum (count);
}

void SquareBank::start (const double* increments, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const double increment = increments[i];
        if (increment > 0.0 && increment < 0.45)
            addStep (phase[(size_t) i] < 0.5 ? 1.0f : -1.0f, 0.0); // the square starts from silence
        advance (i, increment);
    }
    started = true;
    noteIncrements (increments, count);
}

void SquareBank::step (const double* increments, int count) noexcept
{
    // Every increment is compared, without an early way out: a branch-free loop the compiler
    // vectorises is cheaper than a branch per square.
    bool changed = count != knownCount;
    for (int i = 0; i < count; ++i)
        changed |= increments[i] != known[(size_t) i];
    // New increments only move the squares on by new steps: the phase of each next edge and the
    // plain sum stand as they were.
    if (changed)
        noteIncrements (increments, count);
    moveOn (increments, count);
}

void SquareBank::moveOn (const double* increments, int count) noexcept
{
    // Two squares at a time: the same additions and comparisons, a pair per instruction.
    static_assert (maxSquares % 2 == 0);
    std::array<double, maxSquares> next;
    Long2 edges {};
    for (size_t i = 0; i < (size_t) maxSquares; i += 2)
    {
        Double2 p, by, at;
        std::memcpy (&p, phase.data() + i, sizeof p);
        std::memcpy (&by, stepBy.data() + i, sizeof by);
        std::memcpy (&at, nextEdge.data() + i, sizeof at);
        const Double2 moved = p + by;
        std::memcpy (next.data() + i, &moved, sizeof moved);
        edges |= (Long2) (moved >= at);
    }
    if ((edges[0] | edges[1]) == 0)
    {
        phase = next;
        return;
    }

    for (int i = 0; i < count; ++i)
    {
        if (next[(size_t) i] >= nextEdge[(size_t) i])
        {
            advance (i, increments[i]);
            nextEdge[(size_t) i] = audible[(size_t) i] && phase[(size_t) i] < 0.5 ? 0.5 : 1.0;
        }
        else
        {
            phase[(size_t) i] = next[(size_t) i];
        }
    }
    naive = plainSum (count);
}

float SquareBank::process (const double* increments, int count) noexcept
{
    count = std::clamp (count, 0, maxSquares);
    if (started)
        step (increments, count);
    else
        start (increments, count);
    return read();
}

float SquareBank::read() noexcept
{
    ring[(size_t) (index & ringMask)] += naive;
    auto& slot = ring[(size_t) ((index - halfWidth) & ringMask)];
    const float out = slot;
    slot = 0.0f;
    index = (index + 1) & ringMask;
    return out;
}
} // namespace zb
