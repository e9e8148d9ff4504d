#pragma once

#include <vector>

namespace zb
{
// Tempo-synced ping-pong tape echo. The send enters the left line; each repeat crosses to the other
// side through a dark, thinned and softly saturated feedback path, with a slow wobble on the delay
// time. The lines always run so that repeats ring out after the send is cut; once the repeats have
// died away and the send is silent, a block costs only the moving on of the delay's smoothing and
// wobble, so that the echo comes back exactly as if it had run all along.
class EchoEffect
{
public:
    static constexpr int numTimes = 7; // "1/16", "1/8T", "1/8", "3/16", "1/4", "3/8", "1/2"

    // Allocates both lines (4.5 seconds plus a few samples each) and clears everything.
    void prepare (double sampleRate);

    // Clears lines and filter states; the delay jumps to its target on the next block.
    void reset() noexcept;

    // Reads numSamples of the mono send (null means silence) and adds the stereo return into
    // destLeft / destRight. timeIndex 0..6 (clamped), feedbackPercent 0..95, amountPercent 0..100,
    // tempo in beats per minute (floored at 30). Does nothing before prepare.
    void setTime (int index) noexcept { timeIndexSetting = index; }
    void setFeedback (float percent) noexcept { feedbackPercentSetting = percent; }
    void setAmount (float percent) noexcept { amountPercentSetting = percent; }
    void setTempo (double bpm) noexcept { tempoSetting = bpm; }

    void process (const float* send, float* destLeft, float* destRight, int numSamples) noexcept;

    // The delay the echo heads for at this tempo and time, in samples.
    double targetDelay (int timeIndex, double tempo) const noexcept;

    int getLineLength() const noexcept { return lineLength; }
    double getSmoothedDelay() const noexcept { return smoothedDelay; }

    // True while both lines and every filter state hold only zeros.
    bool isResting() const noexcept;

private:
    void passSilence (double target, int numSamples) noexcept;

    double sampleRate = 44100.0;
    int timeIndexSetting = 3;
    float feedbackPercentSetting = 38.0f, amountPercentSetting = 70.0f;
    double tempoSetting = 120.0;
    double smoothedDelay = -1.0;
    double wobblePhase = 0.0;
    std::vector<float> lines; // the left and the right line side by side, one pair per sample
    int lineLength = 0;
    int writeIndex = 0;
    int silentWrites = 0; // zeros written into both lines in a row, up to their length
    float lowPassLeft = 0.0f, lowPassRight = 0.0f;
    float highPassLeft = 0.0f, highPassRight = 0.0f;
    float lowPassCoefficient = 0.0f, highPassCoefficient = 0.0f;
    double smoothingCoefficient = 0.0;
};
} // namespace zb
