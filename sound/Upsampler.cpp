#include "sound/Upsampler.h"

#include "sound/KaiserWindow.h"

#include <algorithm>
#include <cmath>

namespace zb
{
void Upsampler::Stage::design (int newHalfWidth) noexcept
{
    constexpr double pi = 3.14159265358979323846;
    constexpr double beta = 7.0;
    halfWidth = std::clamp (newHalfWidth, 1, maxTaps / 2);
    const int taps = 2 * halfWidth;
    // Odd phase of the interpolating sinc: the points half way between input samples, at offsets
    // i + 0.5 - halfWidth input samples from the centre; normalised to pass DC unchanged.
    double sum = 0.0;
    for (int i = 0; i < taps; ++i)
    {
        const double z = i + 0.5 - halfWidth;
        const double u = z / (halfWidth + 0.5);
        const double w = kaiserWindow (u, beta);
        const double s = std::sin (pi * z) / (pi * z);
        odd[(size_t) i] = (float) (s * w);
        sum += s * w;
    }
    for (int i = 0; i < taps; ++i)
        odd[(size_t) i] = (float) (odd[(size_t) i] / sum);
    reset();
}

void Upsampler::Stage::reset() noexcept
{
    history.fill (0.0f);
    write = 0;
}

void Upsampler::Stage::process (const float* in, int count, float* out) noexcept
{
    const int taps = 2 * halfWidth;
    for (int m = 0; m < count; ++m)
    {
        // The last `taps` inputs, oldest first, contiguous in the doubled history.
        history[(size_t) write] = history[(size_t) (write + taps)] = in[m];
        write = (write + 1) % taps;
        const float* window = history.data() + write; // window[taps - 1] is the newest input

        out[2 * m] = window[halfWidth - 1]; // the input halfWidth - 1 samples ago, as it was
        float odd1 = 0.0f;
        for (int i = 0; i < taps; ++i)
            odd1 += odd[(size_t) i] * window[(size_t) (taps - 1 - i)];
        out[2 * m + 1] = odd1;
    }
}

Upsampler::Upsampler()
{
    prepare (1);
}

void Upsampler::prepare (int newFactor) noexcept
{
    factor = newFactor >= 8 ? 8 : newFactor >= 4 ? 4 : newFactor >= 2 ? 2 : 1;
    numStages = factor == 8 ? 3 : factor == 4 ? 2 : factor == 2 ? 1 : 0;
    for (int s = 0; s < numStages; ++s)
        stages[(size_t) s].design (s == 0 ? 8 : 4);
}

void Upsampler::reset() noexcept
{
    for (auto& s : stages)
        s.reset();
}

void Upsampler::process (const float* in, int count, float* out) noexcept
{
    if (numStages == 0)
    {
        std::copy (in, in + count, out);
        return;
    }
    // Alternate between out and scratch so that the last stage writes into out.
    const float* source = in;
    int n = count;
    for (int s = 0; s < numStages; ++s)
    {
        float* target = ((numStages - 1 - s) % 2 == 0) ? out : scratch.data();
        stages[(size_t) s].process (source, n, target);
        source = target;
        n *= 2;
    }
}
} // namespace zb
