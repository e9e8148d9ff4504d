#include "engine/effects/EchoEffect.h"
#include "engine/effects/Silence.h"
#include "sound/FastMath.h"
#include "sound/RepeatedSum.h"
#include "sound/VectorLanes.h"

#include <algorithm>
#include <cmath>

namespace zb
{
namespace
{
constexpr double echoLengthsInQuarters[EchoEffect::numTimes] = { 0.25, 1.0 / 3.0, 0.5, 0.75, 1.0, 1.5, 2.0 };
constexpr double twoPi = 6.283185307179586476925286766559;

// Feedback states that decay towards silence snap to zero, as flushTiny does, both lanes at once.
Float4 flushTinyLanes (Float4 x) noexcept
{
    return absOf (x) < 1.0e-20f ? Float4 {} : x;
}

// The two one-pole steps of the feedback path, left and right side by side: 4.5 kHz low-pass,
// then a 140 Hz high-pass made as the difference to a second low-pass. What comes out still has to
// be saturated (saturate below), which does not feed back into these states.
Double2 filterFeedback (Float4 input, Float4& lowPass, Float4& highPassLowPass, float lowPassCoefficient,
                        float highPassCoefficient) noexcept
{
    lowPass = flushTinyLanes (lowPass + lowPassCoefficient * (input - lowPass));
    highPassLowPass = flushTinyLanes (highPassLowPass + highPassCoefficient * (lowPass - highPassLowPass));
    return lowPairToDouble (lowPass - highPassLowPass);
}

// What the lines take in below -140 dBFS is written as silence: a tail that quiet is gone, and
// the echo can rest one line length later instead of feeding it round until the states reach the
// denormal guard (half a minute at moderate feedback).
constexpr float lineFloor = 1.0e-7f;

// The tape-like saturation at the end of the feedback path, both sides at once and without a jump.
Float4 saturate (Double2 filtered) noexcept
{
    const Double2 shaped = fastmath::tanh (filtered);
    const Float4 written { (float) shaped[0], (float) shaped[1], 0.0f, 0.0f };
    return absOf (written) < lineFloor ? Float4 {} : written;
}

// Both lines at once, interpolated between the two samples around position.
Float4 readLines (const std::vector<float>& lines, int length, double position) noexcept
{
    const int i0 = std::clamp ((int) position, 0, length - 1);
    const int i1 = i0 + 1 < length ? i0 + 1 : 0;
    const auto frac = (float) (position - (double) i0);
    const float* p0 = lines.data() + 2 * i0;
    const float* p1 = lines.data() + 2 * i1;
    const Float4 y0 { p0[0], p0[1], 0.0f, 0.0f };
    const Float4 y1 { p1[0], p1[1], 0.0f, 0.0f };
    return y0 + frac * (y1 - y0);
}
} // namespace

void EchoEffect::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    const auto length = (size_t) (sampleRate * 4.5 + 4.0);
    lineLength = (int) length;
    lines.assign (2 * length, 0.0f);
    lowPassCoefficient = (float) (1.0 - std::exp (-twoPi * 4500.0 / sampleRate));
    highPassCoefficient = (float) (1.0 - std::exp (-twoPi * 140.0 / sampleRate));
    smoothingCoefficient = 1.0 - std::exp (-1.0 / (sampleRate * 0.06));
    reset();
}

void EchoEffect::reset() noexcept
{
    std::fill (lines.begin(), lines.end(), 0.0f);
    writeIndex = 0;
    silentWrites = getLineLength();
    smoothedDelay = -1.0;
    wobblePhase = 0.0;
    lowPassLeft = lowPassRight = 0.0f;
    highPassLeft = highPassRight = 0.0f;
}

bool EchoEffect::isResting() const noexcept
{
    return silentWrites >= getLineLength() && lowPassLeft == 0.0f && lowPassRight == 0.0f && highPassLeft == 0.0f
           && highPassRight == 0.0f;
}

void EchoEffect::passSilence (double target, int numSamples) noexcept
{
    // The same sums as the sounding loop, so the delay and the wobble stand where they would.
    // Once the smoothing has reached its fixed point it stays there.
    const double wobbleStep = twoPi * 0.45 / sampleRate;
    wobblePhase = addRepeatedly (wobblePhase, wobbleStep, numSamples);
    while (wobblePhase > twoPi)
        wobblePhase -= twoPi;

    double delay = smoothedDelay;
    for (int i = 0; i < numSamples; ++i)
    {
        const double next = delay + smoothingCoefficient * (target - delay);
        if (next == delay)
            break;
        delay = next;
    }
    smoothedDelay = delay;
    writeIndex = (int) (((long long) writeIndex + numSamples) % (long long) getLineLength());
}

double EchoEffect::targetDelay (int timeIndex, double tempo) const noexcept
{
    const double quarters = echoLengthsInQuarters[std::clamp (timeIndex, 0, numTimes - 1)];
    double delay = quarters * 60.0 / (tempo > 30.0 ? tempo : 30.0) * sampleRate;
    delay = std::min (delay, (double) getLineLength() - 4.0);
    return delay < 8.0 ? 8.0 : delay;
}

void EchoEffect::process (const float* send, float* destLeft, float* destRight, int numSamples) noexcept
{
    const int timeIndex = timeIndexSetting;
    const float feedbackPercent = feedbackPercentSetting;
    const float amountPercent = amountPercentSetting;
    const double tempo = tempoSetting;
    const int length = getLineLength();
    if (length < 16 || numSamples <= 0)
        return;

    const double target = targetDelay (timeIndex, tempo);
    if (smoothedDelay < 0.0)
        smoothedDelay = target;

    if (isResting() && (send == nullptr || isSilent (send, numSamples)))
    {
        passSilence (target, numSamples);
        return;
    }

    const float feedback = feedbackPercent / 100.0f;
    const float level = amountPercent / 100.0f * 1.6f;
    const double wobbleStep = twoPi * 0.45 / sampleRate;
    // The wobble's sine, advanced by rotation from the block's start phase: no sine per sample.
    const double stepSin = std::sin (wobbleStep), stepCos = std::cos (wobbleStep);
    double wobbleSin = fastmath::sinCycles (wobblePhase * (1.0 / twoPi));
    double wobbleCos = fastmath::sinCycles (wobblePhase * (1.0 / twoPi) + 0.25);
    // The wobble may stretch a delay already at the line's limit; the read must stay inside it.
    const double longestDelay = (double) length - 2.0;
    // The filter states stay in registers for the block.
    Float4 lowPass { lowPassLeft, lowPassRight, 0.0f, 0.0f };
    Float4 highPassLowPass { highPassLeft, highPassRight, 0.0f, 0.0f };

    double delaySmoothed = smoothedDelay, phase = wobblePhase;
    int write = writeIndex, silent = silentWrites;

    // The samples go in runs whose reads all come before their writes: the saturation, the long
    // part of a trip, then runs for a whole run at once instead of holding up the filters. The
    // shortest delay, 8 samples less the wobble's 0.12 %, reads at least 7 samples back, so no
    // read within a run reaches a sample written in the same run.
    constexpr int runLength = 7;
    for (int start = 0; start < numSamples; start += runLength)
    {
        const int run = std::min (runLength, numSamples - start);
        Double2 filtered[runLength];
        for (int k = 0; k < run; ++k)
        {
            const int i = start + k;
            delaySmoothed += smoothingCoefficient * (target - delaySmoothed);
            phase += wobbleStep;
            const double nextSin = wobbleSin * stepCos + wobbleCos * stepSin;
            wobbleCos = wobbleCos * stepCos - wobbleSin * stepSin;
            wobbleSin = nextSin; // sin (phase)
            const double delay = std::min (delaySmoothed * (1.0 + 0.0012 * wobbleSin), longestDelay);

            int readAt = write + k;
            if (readAt >= length)
                readAt -= length;
            double position = (double) readAt - delay;
            if (position < 0.0)
                position += (double) length;

            const Float4 read = readLines (lines, length, position);
            const float L = read[0], R = read[1];

            const float input = send != nullptr ? send[i] : 0.0f;
            filtered[k] = filterFeedback (Float4 { R * feedback + input, L * feedback, 0.0f, 0.0f }, lowPass,
                                          highPassLowPass, lowPassCoefficient, highPassCoefficient);

            if (destLeft != nullptr)
                destLeft[i] += level * L;
            if (destRight != nullptr)
                destRight[i] += level * R;
        }

        for (int k = 0; k < run; ++k)
        {
            const Float4 written = saturate (filtered[k]);
            lines[2 * (size_t) write] = written[0];
            lines[2 * (size_t) write + 1] = written[1];
            silent = written[0] == 0.0f && written[1] == 0.0f ? silent + 1 : 0;
            if (++write >= length)
                write = 0;
        }
    }

    smoothedDelay = delaySmoothed;
    wobblePhase = phase;
    writeIndex = write;
    silentWrites = silent;
    lowPassLeft = lowPass[0];
    lowPassRight = lowPass[1];
    highPassLeft = highPassLowPass[0];
    highPassRight = highPassLowPass[1];
    while (wobblePhase > twoPi)
        wobblePhase -= twoPi;
    silentWrites = std::min (silentWrites, length);
}
} // namespace zb
