#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

namespace zb
{
// The stereo plate behind SPACE: juce::Reverb's algorithm (eight parallel damped combs and four
// series allpasses per side, Freeverb's tunings) with its arithmetic kept operation for operation,
// so it sounds the same to the bit, but laid out for speed (the combs run through stretches between
// their wrap points with no division per sample, each left line side by side with its right twin)
// and with its state in reach, so that it can stop.
//
// Stopping: the framework's way of keeping denormals out (adding and taking away 0.1) rounds every
// state to a grid of about 7.5e-9, and with the feedback below one that rounding keeps a faint
// pattern circulating for ever once the input stops: about -105 dBFS at the default settings, up to
// about -87 dBFS at full size and amount. So once the input has been silent for longer than the
// plate's longest path and its output has fallen below `settleLevel`, the rounding lets go: states
// within a few grid steps of zero become zero, the tail runs out, and when the output has been
// exactly zero for the longest path the lines are cleared and the plate rests until input comes.
class Plate
{
public:
    Plate();

    // As juce::Reverb: parameters first, then the rate (which jumps the gains to their targets).
    void setParameters (const juce::Reverb::Parameters& parameters) noexcept;
    const juce::Reverb::Parameters& getParameters() const noexcept { return parameters; }
    void setSampleRate (double sampleRate); // allocates the lines
    void reset() noexcept;                  // clears the lines; the gains stay

    // juce::Reverb::processStereo: replaces left and right with the plate's output (the input is
    // their sum). While resting with a silent input it only moves its gain ramps on.
    void processStereo (float* left, float* right, int numSamples) noexcept;

    bool isResting() const noexcept { return resting; }

    // A resting plate's answer to numSamples of silence: nothing, but its gain ramps move on.
    void passSilence (int numSamples) noexcept;

    // The output level below which a plate with a long silent input lets its rounding go.
    static constexpr float settleLevel = 1.0e-4f;

private:
    struct Line
    {
        std::vector<float> buffer;
        int index = 0;
        float last = 0.0f; // the comb's damping state

        int size() const noexcept { return (int) buffer.size(); }
        void setSize (int size);
        void clear() noexcept;
    };

    static constexpr int numCombs = 8, numAllPasses = 4;

    template <bool settling>
    void processRun (float* left, float* right, int numSamples, bool smoothing) noexcept;
    void processStretch (float* left, float* right, int numSamples) noexcept;
    void updateDamping() noexcept;
    void followSilence (const float* left, const float* right, int numSamples, bool inputSilent) noexcept;
    int longestPath() const noexcept;

    juce::Reverb::Parameters parameters;
    float gain = 0.015f;
    std::array<std::array<Line, numCombs>, 2> combs;
    std::array<std::array<Line, numAllPasses>, 2> allPasses;
    juce::SmoothedValue<float> damping, feedback, dryGain, wetGain1, wetGain2;

    bool settling = false, resting = true;
    int silentInput = 0;   // samples since the input was last not zero
    int silentOutput = 0;  // samples since the output was last not zero
};
} // namespace zb
