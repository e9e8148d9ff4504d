#pragma once

#include <array>

namespace zb
{
// Raises the rate of a mono signal by 1, 2, 4 or 8, in stages of two: each stage is a half-band
// FIR interpolator (Kaiser-windowed sinc) that is flat to within 0.1 dB up to 0.42 of the input
// rate, so everything below 20 kHz of a 48 kHz signal passes at its level, and the input samples
// themselves come out unchanged at the even positions. Latency: 8 input samples of the
// first stage, 4 of each later one. No allocation.
class Upsampler
{
public:
    Upsampler();

    // factor 1, 2, 4 or 8 (anything else is rounded down to one of them); clears the history.
    void prepare (int factor) noexcept;
    void reset() noexcept;
    int getFactor() const noexcept { return factor; }

    // Writes count × factor samples into out (which must not overlap in); count at most maxInput.
    void process (const float* in, int count, float* out) noexcept;

    static constexpr int maxInput = 16;
    static constexpr int maxFactor = 8;

private:
    struct Stage
    {
        static constexpr int maxTaps = 16; // odd-phase taps: twice the half-width
        int halfWidth = 8;
        std::array<float, maxTaps> odd {};
        std::array<float, 2 * maxTaps> history {}; // newest last, doubled so a window never wraps
        int write = 0;

        void design (int halfWidth) noexcept;
        void reset() noexcept;
        void process (const float* in, int count, float* out) noexcept; // count in, 2 × count out
    };

    int factor = 1;
    int numStages = 0;
    std::array<Stage, 3> stages;
    std::array<float, maxInput * maxFactor> scratch {};
};
} // namespace zb
