#include "sound/SquareBank.h"

#include "sound/KaiserWindow.h"

#include <cmath>
#include <tuple>
#include <vector>

namespace zb
{
namespace
{
constexpr int halfWidth = SquareBank::delay;
constexpr int phases = 64; // table points per sample

// The band-limited unit step at offsets -halfWidth .. +halfWidth samples from the edge, `phases`
// points per sample: the running integral of a Kaiser-windowed sinc with its cutoff at 0.47 of the
// rate, normalised to end at exactly 1.
struct StepTable
{
    std::array<float, 2 * halfWidth * phases + 2> values {};

    StepTable()
    {
        constexpr double pi = 3.14159265358979323846, cutoff = 0.47, beta = 9.0;
        const int n = 2 * halfWidth * phases + 1;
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
        for (int i = 0; i < n; ++i)
            values[(size_t) i] = (float) (integral[(size_t) i] / integral[(size_t) n - 1]);
        values[(size_t) n] = 1.0f; // guard for the interpolation at the very end
    }
};

// Made once, before any audio thread runs.
const StepTable stepTable;
} // namespace

void SquareBank::addStep (float height, double fraction) noexcept
{
    // The edge lies `fraction` (0..1) samples before the sample at `index`. Each output sample
    // around it gets the band-limited step minus the plain step the naive square already has.
    const double position = fraction * phases;
    const int base = (int) position;
    const float f = (float) (position - base);
    const float* t = stepTable.values.data() + base;
    constexpr int mask = (int) std::tuple_size<decltype (ring)>::value - 1;
    for (int k = -halfWidth; k < halfWidth; ++k)
    {
        const float* p = t + (k + halfWidth) * phases;
        const float smooth = p[0] + f * (p[1] - p[0]);
        ring[(size_t) ((index + k) & mask)] += height * (k >= 0 ? smooth - 1.0f : smooth);
    }
}

float SquareBank::process (const double* increments, int count) noexcept
{
    constexpr int mask = (int) std::tuple_size<decltype (ring)>::value - 1;
    float naive = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const double increment = increments[i];
        double& ph = phase[(size_t) i];
        if (! (increment > 0.0 && increment < 0.45))
        {
            if (increment > 0.0 && std::isfinite (increment))
            {
                ph += increment;
                ph -= std::floor (ph);
            }
            continue;
        }
        if (! started)
            addStep (ph < 0.5 ? 1.0f : -1.0f, 0.0); // the square starts from silence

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
        naive += ph < 0.5 ? 1.0f : -1.0f;
    }
    started = true;

    ring[(size_t) (index & mask)] += naive;
    auto& slot = ring[(size_t) ((index - halfWidth) & mask)];
    const float out = slot;
    slot = 0.0f;
    index = (index + 1) & mask;
    return out;
}
} // namespace zb
