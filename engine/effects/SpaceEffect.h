#pragma once

#include "engine/effects/Plate.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace zb
{
// Plate reverb on the mono space send: 12 ms of pre-delay, a 220 Hz high-pass so the low end stays
// dry, then the plate (juce::Reverb's algorithm) fully wet. While the break is latched the plate
// opens to at least 60 % amount and 65 % size. Once the send has been silent long enough for the
// pre-delay to empty and the plate to come to rest, blocks of silence cost next to nothing.
class SpaceEffect
{
public:
    // Sets the reverb's rate, allocates the pre-delay line (20 ms) and the reverb input for blocks of
    // maxBlockSize samples, and clears everything.
    void prepare (double sampleRate, int maxBlockSize);

    // Clears the reverb, the pre-delay line and the high-pass.
    void reset() noexcept;

    // Reads numSamples of the mono send (null means silence) and adds the stereo return into
    // destLeft / destRight. Percent values 0..100. Longer blocks than prepared are processed in
    // chunks. Does nothing before prepare.
    void setAmount (float percent) noexcept { amountPercentSetting = percent; }
    void setSize (float percent) noexcept { sizePercentSetting = percent; }
    void setTone (float percent) noexcept { tonePercentSetting = percent; }
    // While a break is latched the plate opens: at least 60 % wet and 65 % size.
    void setBreakLatched (bool latched) noexcept { breakLatchedSetting = latched; }

    void process (const float* send, float* destLeft, float* destRight, int numSamples) noexcept;

    // The plate settings for size and tone as fractions 0..1: fully wet, full width.
    static juce::Reverb::Parameters parametersFor (float size, float tone) noexcept;

    const juce::Reverb::Parameters& getReverbParameters() const noexcept { return plate.getParameters(); }
    int getPreDelaySamples() const noexcept { return preDelaySamples; }

    // True while nothing is left anywhere in the effect: a silent send is then not processed.
    bool isResting() const noexcept;

private:
    void processChunk (const float* send, float* destLeft, float* destRight, int numSamples, float wetGain) noexcept;

    double sampleRate = 44100.0;
    float amountPercentSetting = 60.0f, sizePercentSetting = 45.0f, tonePercentSetting = 55.0f;
    bool breakLatchedSetting = false;
    Plate plate;
    juce::AudioBuffer<float> reverbInput;
    std::vector<float> preDelayLine;
    int preDelayWrite = 0;
    int silentWrites = 0; // zeros written into the pre-delay line since its last sound
    int preDelaySamples = 0;
    float highPassPreviousOut = 0.0f, highPassPreviousIn = 0.0f;
    float highPassCoefficient = 0.0f;
};
} // namespace zb
