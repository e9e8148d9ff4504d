#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace zb
{
// Tape-style saturation of the main pair: twice oversampled tanh with a makeup-free output trim, an
// 8 Hz DC blocker and two tone shelves. It always runs, so the main signal carries the oversampler's
// latency whether DRIVE is on or not; switched off it is neutral apart from that filtering.
class DriveEffect
{
public:
    DriveEffect();

    // Sizes the oversampler for blocks of maxBlockSize samples (at least 1) and clears everything.
    // Returns the latency the main signal gets, in whole samples. Allocates.
    int prepare (double sampleRate, int maxBlockSize);

    // Clears the oversampler, DC blockers and shelves; the shelves are redesigned on the next block.
    void reset() noexcept;

    int getLatencySamples() const noexcept { return latency; }

    // Processes the main pair in place. amountPercent and tonePercent are 0..100; with on false the
    // stage is neutral (no gain, no saturation, flat shelves). Any numSamples is fine: the work is
    // done in chunks of the prepared size, so a longer block than announced never allocates.
    // Does nothing before prepare.
    void setOn (bool isOn) noexcept { onSetting = isOn; }
    void setAmount (float percent) noexcept { amountPercentSetting = percent; }
    void setTone (float percent) noexcept { tonePercentSetting = percent; }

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
    void processOversampled (juce::dsp::AudioBlock<float>& block, bool on, float inputGain, float outputGain) noexcept;
    template <bool saturate>
    void processChannel (float* data, size_t numSamples, int channel, float inputGain, float outputGain) noexcept;

    juce::dsp::Oversampling<float> oversampler;
    bool onSetting = true;
    float amountPercentSetting = 35.0f, tonePercentSetting = 50.0f;
    double oversampledRate = 88200.0;
    int preparedBlockSize = 0;
    int latency = 0;

    std::array<float, 2> dcPreviousIn {}, dcPreviousOut {};
    Biquad lowShelf, highShelf;
    bool shelvesValid = false;
    bool shelvesOn = false;
    double shelvesTone = 0.0;
};
} // namespace zb
