#include "engine/effects/Plate.h"

#include "engine/effects/Silence.h"
#include "engine/effects/StereoLanes.h"

#include <algorithm>
#include <cmath>

namespace zb
{
namespace
{
// Freeverb's tunings at 44.1 kHz, and the right side's offset.
constexpr std::array<int, 8> combTunings { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
// Scaled by rate / 44100 in setSampleRate with integer division: at 48 kHz the first comb gets
// 1116 × 48000 / 44100 = 1214 samples, its right twin 1139 × 48000 / 44100 = 1239.
constexpr std::array<int, 4> allPassTunings { 556, 441, 341, 225 };
constexpr int stereoSpread = 23;

// Settling: states this close to zero are let go (a few steps of the grid the rounding keeps them
// on, where the endless pattern lives).
constexpr float settleFloor = 1.0e-7f;

// The framework's denormal guard (add and take away 0.1) on the left and the right line side by
// side; while settling, values within settleFloor of zero become zero.
template <bool settling>
forcedinline void keepNormal (FloatLanes& x) noexcept
{
   #if JUCE_INTEL
    // A value too small to change 0.1 (below about 3.7e-9) comes back as exactly zero; larger ones
    // come back rounded to steps of about 7.5e-9, the grid settleFloor spans about 13 steps of.
    const auto undenormalise = FloatLanes::both (0.1f);
    x = x + undenormalise;
    x = x - undenormalise;
   #endif
    if constexpr (settling)
    {
        const float l = x.left(), r = x.right();
        // Each side is tested on its own, so one side can reach zero while the other still rings.
        x = FloatLanes::of (std::abs (l) < settleFloor ? 0.0f : l, std::abs (r) < settleFloor ? 0.0f : r);
    }
}

// The same for two combs at once, each with its left and right line.
template <bool settling>
forcedinline void keepNormal (Float4& x) noexcept
{
   #if JUCE_INTEL
    const Float4 undenormalise { 0.1f, 0.1f, 0.1f, 0.1f };
    x = x + undenormalise;
    x = x - undenormalise;
   #endif
    if constexpr (settling)
        x = absOf (x) < settleFloor ? Float4 {} : x;
}

bool isSmoothing (std::initializer_list<const juce::SmoothedValue<float>*> values) noexcept
{
    return std::any_of (values.begin(), values.end(), [] (auto* v) { return v->isSmoothing(); });
}
} // namespace

void Plate::Line::setSize (int newSize)
{
    // A new buffer is made only when the size changes; the index then restarts at 0. The contents
    // are cleared either way.
    if (newSize != size())
    {
        index = 0;
        // At least one sample, even when a very low rate scales a tuning down to 0.
        buffer.assign ((size_t) std::max (newSize, 1), 0.0f);
    }
    clear();
}

void Plate::Line::clear() noexcept
{
    last = 0.0f;
    std::fill (buffer.begin(), buffer.end(), 0.0f);
}

Plate::Plate()
{
    setParameters ({});
    setSampleRate (44100.0);
}

void Plate::setParameters (const juce::Reverb::Parameters& newParameters) noexcept
{
    // The wet level is split by width into a direct part (wetGain1) and a crossed part (wetGain2):
    // wet 0.33 and width 1 give 0.99 and 0.
    const float wet = newParameters.wetLevel * 3.0f;
    dryGain.setTargetValue (newParameters.dryLevel * 2.0f);
    wetGain1.setTargetValue (0.5f * wet * (1.0f + newParameters.width));
    wetGain2.setTargetValue (0.5f * wet * (1.0f - newParameters.width));
    // In freeze the input is muted, and updateDamping sets feedback 1 and damping 0, so the lines
    // keep circulating what they hold.
    gain = newParameters.freezeMode >= 0.5f ? 0.0f : 0.015f;
    parameters = newParameters;
    updateDamping();
}

void Plate::updateDamping() noexcept
{
    if (parameters.freezeMode >= 0.5f)
    {
        damping.setTargetValue (0.0f);
        feedback.setTargetValue (1.0f);
    }
    else
    {
        damping.setTargetValue (parameters.damping * 0.4f);
        // roomSize 0..1 maps to feedback 0.7..0.98; 0.5 gives 0.84.
        feedback.setTargetValue (parameters.roomSize * 0.28f + 0.7f);
    }
}

void Plate::setSampleRate (double sampleRate)
{
    const int rate = (int) sampleRate;
    for (size_t i = 0; i < (size_t) numCombs; ++i)
    {
        combs[0][i].setSize ((rate * combTunings[i]) / 44100);
        combs[1][i].setSize ((rate * (combTunings[i] + stereoSpread)) / 44100);
    }
    for (size_t i = 0; i < (size_t) numAllPasses; ++i)
    {
        allPasses[0][i].setSize ((rate * allPassTunings[i]) / 44100);
        allPasses[1][i].setSize ((rate * (allPassTunings[i] + stereoSpread)) / 44100);
    }
    // A SmoothedValue reset sets a 10 ms ramp and jumps straight to the target, so a rate change
    // ends any glide.
    for (auto* v : { &damping, &feedback, &dryGain, &wetGain1, &wetGain2 })
        v->reset (sampleRate, 0.01);
    reset();
}

void Plate::reset() noexcept
{
    for (auto& side : combs)
        for (auto& c : side)
            c.clear();
    for (auto& side : allPasses)
        for (auto& a : side)
            a.clear();
    settling = false;
    resting = true;
    silentInput = silentOutput = 0;
}

int Plate::longestPath() const noexcept
{
    // Per side the longest comb plus every allpass in series; at 44.1 kHz the right side gives
    // 1640 + 1655 = 3295, the left 1617 + 1563 = 3180, so 3295.
    int longest = 0;
    for (size_t ch = 0; ch < 2; ++ch)
    {
        int path = 0;
        for (const auto& c : combs[ch])
            path = std::max (path, c.size());
        for (const auto& a : allPasses[ch])
            path += a.size();
        longest = std::max (longest, path);
    }
    return longest;
}

void Plate::processStereo (float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;
    // Tested before processing, which overwrites the buffers with the reverb's output.
    const bool inputSilent = isSilent (left, numSamples) && isSilent (right, numSamples);
    if (resting && inputSilent)
    {
        // Only the smoothers move on, and each one only until it has reached its target, so they
        // stand where they would when sound returns.
        passSilence (numSamples); // zeros in, zeros out
        return;
    }
    resting = false;
    processStretch (left, right, numSamples);
    followSilence (left, right, numSamples, inputSilent);
}

void Plate::passSilence (int numSamples) noexcept
{
    for (auto* v : { &damping, &feedback, &dryGain, &wetGain1, &wetGain2 })
        for (int i = 0; i < numSamples && v->isSmoothing(); ++i)
            v->getNextValue();
}

void Plate::followSilence (const float* left, const float* right, int numSamples, bool inputSilent) noexcept
{
    if (! inputSilent)
    {
        silentInput = silentOutput = 0;
        settling = false;
        return;
    }
    // Capped at 2^30 so long silences cannot overflow the counters.
    silentInput = std::min (silentInput + numSamples, 1 << 30);
    // The buffers now hold the output; the peak is the largest absolute sample of either side.
    const float peak = std::max (juce::FloatVectorOperations::findMaximum (left, numSamples),
                                 -juce::FloatVectorOperations::findMinimum (left, numSamples));
    const float peakRight = std::max (juce::FloatVectorOperations::findMaximum (right, numSamples),
                                      -juce::FloatVectorOperations::findMinimum (right, numSamples));
    const float loudest = std::max (peak, peakRight);
    // Any nonzero output sample restarts the count: only exact zeros count as silent.
    silentOutput = loudest == 0.0f ? std::min (silentOutput + numSamples, 1 << 30) : 0;

    const int path = longestPath();
    // Settling starts once the input has been silent for at least the longest path and the output
    // peak is below settleLevel; from then on processRun flushes tiny states to zero.
    if (! settling && silentInput >= path && loudest < settleLevel)
        settling = true;
    if (settling && silentOutput >= path)
    {
        reset(); // what is left in the lines never reaches the output any more
        resting = true;
    }
}

void Plate::processStretch (float* left, float* right, int numSamples) noexcept
{
    // Tested once per call: without a moving smoother processRun uses the targets and never steps
    // them per sample.
    const bool smoothing = isSmoothing ({ &damping, &feedback, &dryGain, &wetGain1, &wetGain2 });
    while (numSamples > 0)
    {
        // Up to the next point where any line wraps, so the loop needs no wrap test.
        int run = numSamples;
        // Example: a line of 1116 samples at index 1000 allows at most 116 samples before it
        // wraps.
        for (const auto* side : { &combs[0], &combs[1] })
            for (const auto& c : *side)
                run = std::min (run, c.size() - c.index);
        for (const auto* side : { &allPasses[0], &allPasses[1] })
            for (const auto& a : *side)
                run = std::min (run, a.size() - a.index);

        if (settling)
            processRun<true> (left, right, run, smoothing);
        else
            processRun<false> (left, right, run, smoothing);

        auto advance = [run] (auto& sides)
        {
            for (auto& side : sides)
                for (auto& line : side)
                    if ((line.index += run) >= line.size())
                        line.index = 0;
        };
        advance (combs);
        advance (allPasses);
        left += run;
        right += run;
        numSamples -= run;
    }
}

template <bool settle>
void Plate::processRun (float* left, float* right, int numSamples, bool smoothing) noexcept
{
    // The two sides run the same steps on their own lines, so each comb and allpass of the left
    // goes side by side with its twin on the right; the combs, which run in parallel, go two at a
    // time: comb 2g in the low lanes and comb 2g + 1 in the high lanes of group g.
    static_assert (numCombs % 2 == 0);
    constexpr size_t numGroups = (size_t) numCombs / 2;
    float* comb[2][numCombs];
    Float4 last[numGroups];
    float* allPass[2][numAllPasses];
    for (size_t j = 0; j < (size_t) numCombs; ++j)
        for (size_t ch = 0; ch < 2; ++ch)
            comb[ch][j] = combs[ch][j].buffer.data() + combs[ch][j].index;
    for (size_t g = 0; g < numGroups; ++g)
        last[g] = Float4 { combs[0][2 * g].last, combs[1][2 * g].last, combs[0][2 * g + 1].last, combs[1][2 * g + 1].last };
    for (size_t j = 0; j < (size_t) numAllPasses; ++j)
        for (size_t ch = 0; ch < 2; ++ch)
            allPass[ch][j] = allPasses[ch][j].buffer.data() + allPasses[ch][j].index;

    float damp = damping.getTargetValue(), feedbackLevel = feedback.getTargetValue();
    float dry = dryGain.getTargetValue(), wet1 = wetGain1.getTargetValue(), wet2 = wetGain2.getTargetValue();
    const auto half = FloatLanes::both (0.5f);

    for (int i = 0; i < numSamples; ++i)
    {
        // Both sides are summed to mono and fed equally into all four lanes.
        const float in = (left[i] + right[i]) * gain;
        const Float4 input { in, in, in, in };
        if (smoothing)
        {
            damp = damping.getNextValue();
            feedbackLevel = feedback.getNextValue();
        }
        const float keepLevel = 1.0f - damp;
        const Float4 keep { keepLevel, keepLevel, keepLevel, keepLevel }, damped { damp, damp, damp, damp };
        const Float4 fed { feedbackLevel, feedbackLevel, feedbackLevel, feedbackLevel };

        // The combs in parallel: read, damp, feed back, as juce::Reverb's CombFilter::process. Their
        // outputs are summed in the order of the combs.
        auto out = FloatLanes::both (0.0f);
        for (size_t g = 0; g < numGroups; ++g)
        {
            float* lowLeft = comb[0][2 * g] + i;
            float* lowRight = comb[1][2 * g] + i;
            float* highLeft = comb[0][2 * g + 1] + i;
            float* highRight = comb[1][2 * g + 1] + i;
            // The slot about to be overwritten holds the oldest sample, written one line length
            // ago.
            const Float4 output { *lowLeft, *lowRight, *highLeft, *highRight };
            // One-pole low-pass in the loop: with damp 0.2 the new state is 0.8 × output + 0.2 ×
            // the previous state.
            auto l = (output * keep) + (last[g] * damped);
            keepNormal<settle> (l);
            last[g] = l;
            // Written back into the same slot, it comes out again one line length later.
            auto temp = input + (l * fed);
            keepNormal<settle> (temp);
            *lowLeft = temp[0];
            *lowRight = temp[1];
            *highLeft = temp[2];
            *highRight = temp[3];
            // The undamped comb outputs are summed: lanes 0 and 1 into the left and right of out,
            // then lanes 2 and 3.
            out = out + lowPairOf (output);
            out = out + highPairOf (output);
        }

        // The allpasses in series, as AllPassFilter::process.
        for (size_t j = 0; j < (size_t) numAllPasses; ++j)
        {
            const auto buffered = FloatLanes::of (allPass[0][j][i], allPass[1][j][i]);
            // The buffered sample plus half the incoming one is stored; what goes on to the next
            // allpass is the buffered sample minus the input.
            auto temp = out + (buffered * half);
            keepNormal<settle> (temp);
            allPass[0][j][i] = temp.left();
            allPass[1][j][i] = temp.right();
            out = buffered - out;
        }

        if (smoothing)
        {
            dry = dryGain.getNextValue();
            wet1 = wetGain1.getNextValue();
            wet2 = wetGain2.getNextValue();
        }
        const float outLeft = out.left(), outRight = out.right();
        // Direct wet, crossed wet and the dry input; the crossed term uses the other side's
        // reverb, not the overwritten buffer.
        left[i] = outLeft * wet1 + outRight * wet2 + left[i] * dry;
        right[i] = outRight * wet1 + outLeft * wet2 + right[i] * dry;
    }

    for (size_t g = 0; g < numGroups; ++g)
    {
        // The damping states kept in lanes during the stretch are written back to their combs for
        // the next one.
        combs[0][2 * g].last = last[g][0];
        combs[1][2 * g].last = last[g][1];
        combs[0][2 * g + 1].last = last[g][2];
        combs[1][2 * g + 1].last = last[g][3];
    }
}
} // namespace zb
