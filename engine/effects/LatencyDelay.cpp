/*
 * Delays any of 22 lines by one fixed latency through circular buffers that share a single
 * position. Each line holds exactly latency samples, so the slot at the position was written
 * latency samples earlier; processLine reads and overwrites it, and advance moves the position
 * once all lines for the block are done.
 */
#include "engine/effects/LatencyDelay.h"

#include <algorithm>

namespace zb
{
void LatencyDelay::prepare (int latencySamples)
{
    latency = std::max (latencySamples, 0);
    // At least one sample, so the modulo in advance never divides by zero when latency is 0.
    length = std::max (latency, 1);
    lines.assign ((size_t) numLines * (size_t) length, 0.0f);
    position = 0;
}

void LatencyDelay::reset() noexcept
{
    std::fill (lines.begin(), lines.end(), 0.0f);
    position = 0;
}

void LatencyDelay::processLine (int line, const float* in, float* out, int numSamples) noexcept
{
    if (line < 0 || line >= numLines || in == nullptr || out == nullptr || numSamples <= 0)
        return;

    if (latency == 0 || lines.empty())
    {
        if (in != out)
            std::copy (in, in + numSamples, out);
        return;
    }

    float* data = lines.data() + (size_t) line * (size_t) length;
    int p = position;
    for (int i = 0; i < numSamples; ++i)
    {
        const float written = in[i];
        // Read before write, so in and out may be the same buffer.
        out[i] = data[p];
        data[p] = written;
        if (++p >= length)
            p = 0;
    }
}

void LatencyDelay::clearLine (int line) noexcept
{
    if (line < 0 || line >= numLines || lines.empty())
        return;
    auto* data = lines.data() + (size_t) line * (size_t) length;
    std::fill (data, data + length, 0.0f);
}

void LatencyDelay::advance (int numSamples) noexcept
{
    if (numSamples > 0)
        position = (int) (((long long) position + numSamples) % length);
}
} // namespace zb
