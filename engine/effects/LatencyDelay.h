#pragma once

#include <vector>

namespace zb
{
// Delays the per-sound outputs by the main signal's latency, so that they stay aligned with main,
// which went through the oversampled DRIVE. One circular line per output channel (sound v uses
// lines 2v and 2v + 1), all sharing one position: call processLine for the lines in use, then
// advance once per block.
class LatencyDelay
{
public:
    static constexpr int numLines = 22;

    // Allocates every line with max(latencySamples, 1) samples and clears them.
    void prepare (int latencySamples);

    void reset() noexcept;

    int getLatency() const noexcept { return latency; }

    // out[i] = the sample written into this line latency samples earlier (in may equal out). With a
    // latency of 0 it copies. The shared position is not moved. Lines outside 0..21 are ignored.
    void processLine (int line, const float* in, float* out, int numSamples) noexcept;

    // Clears one line, for an output that starts being used again after a pause.
    void clearLine (int line) noexcept;

    // Moves the shared position on by one block.
    void advance (int numSamples) noexcept;

private:
    int latency = 0;
    int length = 1;
    int position = 0;
    std::vector<float> lines; // numLines × length
};
} // namespace zb
