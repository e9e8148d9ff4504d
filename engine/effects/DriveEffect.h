#pragma once

#include "engine/effects/TwiceOversampler.h"

#include <array>
#include <cstddef>

namespace zb
{
// Tape-style saturation of the main pair: twice oversampled tanh with a makeup-free output trim, an
// 8 Hz DC blocker and two tone shelves. It always runs, so the main signal carries the oversampler's
// latency whether DRIVE is on or not; switched off it is neutral apart from that filtering.
class DriveEffect
{
public:
    // Processes blocks of maxBlockSize samples (at least 1) at a time and clears everything.
    // Returns the latency the main signal gets, in whole samples.
    int prepare (double sampleRate, int maxBlockSize);

    // Clears the oversampler, DC blockers and shelves; the shelves are redesigned on the next block.
    void reset() noexcept;

    int getLatencySamples() const noexcept { return latency; }

    // True once every state has come to rest: silence in is silence out, and is not processed.
    bool isAtRest() const noexcept { return atRest; }

    // Processes the main pair in place. amountPercent and tonePercent are 0..100; with on false the
    // stage is neutral (no gain, no saturation, flat shelves). Any numSamples is fine: the work is
    // done in chunks of the prepared size. Does nothing before prepare. Once every state has come
    // to rest, silent blocks are left as they are until sound comes in again.
    void setOn (bool isOn) noexcept { onSetting = isOn; }
    void setAmount (float percent) noexcept { amountPercentSetting = percent; }
    void setTone (float percent) noexcept { tonePercentSetting = percent; }
    // The caller knows that nothing was written into the pair since it was cleared: at rest the
    // stage then need not look at it.
    void setInputKnownSilent (bool silent) noexcept { inputKnownSilent = silent; }

    void process (float* left, float* right, int numSamples) noexcept;

    // Transposed direct form II biquad with coefficients normalised by a0.
    struct Biquad
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
        std::array<double, 2> z1 {}, z2 {};

        float process (float x, int channel) noexcept
        {
            const double in = x;
            const double y = b0 * in + z1[(size_t) channel];
            z1[(size_t) channel] = b1 * in - a1 * y + z2[(size_t) channel];
            z2[(size_t) channel] = b2 * in - a2 * y;
            return (float) y;
        }
        void clear() noexcept { z1 = {}; z2 = {}; }
    };

    // The audio-EQ-cookbook shelves with shelf slope 1.
    static void designLowShelf (Biquad& filter, double sampleRate, double frequency, double gainDb) noexcept;
    static void designHighShelf (Biquad& filter, double sampleRate, double frequency, double gainDb) noexcept;

private:
    void updateShelves (bool on, double tone) noexcept;
    template <bool saturate>
    void processChunk (float* left, float* right, int numSamples, float inputGain, float outputGain) noexcept;
    bool statesAtRest() const noexcept;

    TwiceOversampler oversampler;
    bool onSetting = true;
    float amountPercentSetting = 35.0f, tonePercentSetting = 50.0f;
    bool inputKnownSilent = false;
    double oversampledRate = 88200.0;
    int preparedBlockSize = 0;
    int latency = 0;

    std::array<float, 2> dcPreviousIn {}, dcPreviousOut {};
    Biquad lowShelf, highShelf;
    bool shelvesValid = false;
    bool shelvesOn = false;
    double shelvesTone = 0.0;
    bool atRest = true;
    double gainsAmount = -1.0; // the amount the two gains below belong to; none yet
    float inputGainForAmount = 1.0f, outputGainForAmount = 1.0f;
};
} // namespace zb
