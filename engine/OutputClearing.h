#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

// Audio thread: the clearing of the output buffer at the start of a block. A host's buffer may hold
// anything, so every channel is cleared in every block; but when the buffer is the plug-in wrapper's
// own (the same memory in every block, written by nobody else, as in the LV2 wrapper), a channel
// that was cleared and not written since still holds its zeros and is left alone. A channel whose
// memory moved, or that is longer now than the zeros known in it, is cleared again.
namespace zb
{
class OutputClearing
{
public:
    // Set while no block runs; forgets what it knew.
    void setBufferIsKept (bool kept) noexcept;
    void reset() noexcept;

    void clear (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    // After the block: the channels written in it (bit c for channel c) hold something again.
    void noteWritten (std::uint64_t channels) noexcept;

private:
    static constexpr int maxKnown = 64;
    bool bufferIsKept = false;
    std::array<const float*, maxKnown> knownChannels {};
    std::array<int, maxKnown> knownZeros {};
};
} // namespace zb
