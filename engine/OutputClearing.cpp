/*
 * Clears a block's output channels, but for a kept buffer skips any channel whose pointer is
 * unchanged and whose zeros from an earlier clear still cover the block, since nothing has written
 * it since.
 */
#include "engine/OutputClearing.h"

namespace zb
{
void OutputClearing::setBufferIsKept (bool kept) noexcept
{
    bufferIsKept = kept;
    reset();
}

void OutputClearing::reset() noexcept
{
    knownChannels.fill (nullptr);
    knownZeros.fill (0);
}

void OutputClearing::clear (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const int channels = buffer.getNumChannels();
    if (! bufferIsKept)
    {
        buffer.clear (0, numSamples);
        return;
    }
    for (int ch = 0; ch < channels; ++ch)
    {
        if (ch < maxKnown)
        {
            const float* memory = buffer.getReadPointer (ch);
            auto& zeros = knownZeros[(size_t) ch];
            // Example: a clear of 512 samples at this pointer leaves zeros at 512, so a later
            // block of 256 is skipped while one of 1024 is cleared again; noteWritten resets the
            // count to 0.
            if (memory == knownChannels[(size_t) ch] && numSamples <= zeros)
                continue;
            knownChannels[(size_t) ch] = memory;
            zeros = numSamples;
        }
        buffer.clear (ch, 0, numSamples);
    }
}

void OutputClearing::noteWritten (std::uint64_t channels) noexcept
{
    for (int ch = 0; ch < maxKnown; ++ch)
        if ((channels >> ch) & 1u)
            knownZeros[(size_t) ch] = 0;
}
} // namespace zb
