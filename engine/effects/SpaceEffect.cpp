/*
 * Feeds a mono send through a circular pre-delay line and a one-pole high-pass into the stereo
 * plate, then adds the scaled return into the destinations. prepare must come first: it sizes the
 * line and the chunk buffer and sets the filter coefficient. Each process call turns the percent
 * settings into plate parameters. It skips the work while the effect rests on a silent send, and
 * otherwise splits the block into chunks no longer than the prepared size.
 */
#include "engine/effects/SpaceEffect.h"
#include "engine/effects/Denormals.h"
#include "engine/effects/Silence.h"

#include <algorithm>
#include <cmath>

namespace zb
{
juce::Reverb::Parameters SpaceEffect::parametersFor (float size, float tone) noexcept
{
    juce::Reverb::Parameters parameters;
    parameters.roomSize = 0.35f + 0.6f * size;
    parameters.damping = 0.85f - 0.75f * tone;
    parameters.wetLevel = 1.0f;
    parameters.dryLevel = 0.0f;
    parameters.width = 1.0f;
    parameters.freezeMode = 0.0f;
    return parameters;
}

void SpaceEffect::prepare (double newSampleRate, int maxBlockSize)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    // The reverb ramps its gains towards new parameters; setting the wet-only mix before the rate
    // makes it start there instead of fading in from the framework's default dry level.
    plate.setParameters (parametersFor (0.45f, 0.55f));
    plate.setSampleRate (sampleRate);
    reverbInput.setSize (2, std::max (maxBlockSize, 1));
    // The line holds 20 ms plus two samples: 884 samples at 44.1 kHz. The 12 ms delay is 529
    // samples, and it always stays below the line length.
    preDelayLine.assign ((size_t) (sampleRate * 0.02 + 2.0), 0.0f);
    preDelaySamples = (int) std::min (sampleRate * 0.012, (double) preDelayLine.size() - 1.0);
    // This is the pole of a one-pole high-pass at 220 Hz: exp(−2π·220/44100) ≈ 0.969.
    highPassCoefficient = (float) std::exp (-2.0 * juce::MathConstants<double>::pi * 220.0 / sampleRate);
    reset();
}

void SpaceEffect::reset() noexcept
{
    plate.reset();
    reverbInput.clear();
    std::fill (preDelayLine.begin(), preDelayLine.end(), 0.0f);
    preDelayWrite = 0;
    // A freshly cleared line counts as a full line of zeros, so the effect can rest straight after
    // a reset.
    silentWrites = (int) preDelayLine.size();
    highPassPreviousOut = 0.0f;
    highPassPreviousIn = 0.0f;
}

bool SpaceEffect::isResting() const noexcept
{
    // Resting needs the plate at rest, at least a full line of zeros written in a row (so every
    // slot read back is zero) and both high-pass states exactly zero.
    return plate.isResting() && silentWrites >= (int) preDelayLine.size() && highPassPreviousIn == 0.0f
           && highPassPreviousOut == 0.0f;
}

void SpaceEffect::process (const float* send, float* destLeft, float* destRight, int numSamples) noexcept
{
    const float amountPercent = amountPercentSetting;
    const float sizePercent = sizePercentSetting;
    const float tonePercent = tonePercentSetting;
    const bool breakLatched = breakLatchedSetting;
    const int chunkSize = reverbInput.getNumSamples();
    if (preDelayLine.empty() || numSamples <= 0 || chunkSize <= 0)
        return;

    float amount = amountPercent / 100.0f;
    float size = sizePercent / 100.0f;
    const float tone = tonePercent / 100.0f;
    if (breakLatched)
    {
        amount = std::max (amount, 0.6f);
        size = std::max (size, 0.65f);
    }

    plate.setParameters (parametersFor (size, tone));

    if (isResting() && (send == nullptr || isSilent (send, numSamples)))
    {
        // Only zeros would move through; the plate keeps its gain ramps going.
        plate.passSilence (numSamples);
        // The write position still advances, so the line keeps its place as if zeros had been
        // processed. The 64-bit sum keeps the addition from overflowing before the modulo.
        preDelayWrite = (int) (((long long) preDelayWrite + numSamples) % (long long) preDelayLine.size());
        return;
    }

    for (int start = 0; start < numSamples; start += chunkSize)
        processChunk (send != nullptr ? send + start : nullptr,
                      destLeft != nullptr ? destLeft + start : nullptr,
                      destRight != nullptr ? destRight + start : nullptr,
                      std::min (chunkSize, numSamples - start), 2.2f * amount);
}

void SpaceEffect::processChunk (const float* send, float* destLeft, float* destRight, int numSamples,
                                float wetGain) noexcept
{
    auto* inLeft = reverbInput.getWritePointer (0);
    auto* inRight = reverbInput.getWritePointer (1);
    const int lineLength = (int) preDelayLine.size();

    for (int i = 0; i < numSamples; ++i)
    {
        const float in = send != nullptr ? send[i] : 0.0f;
        preDelayLine[(size_t) preDelayWrite] = in;
        // Counts consecutive zero writes; any sound resets the count to 0.
        silentWrites = in == 0.0f ? silentWrites + 1 : 0;
        // The read position trails the write position by preDelaySamples. Because that delay is
        // shorter than the line, one wrap is enough.
        int read = preDelayWrite - preDelaySamples;
        if (read < 0)
            read += lineLength;
        if (++preDelayWrite >= lineLength)
            preDelayWrite = 0;

        const float x = preDelayLine[(size_t) read];
        const float y = flushTiny (highPassCoefficient * (highPassPreviousOut + x - highPassPreviousIn));
        highPassPreviousOut = y;
        highPassPreviousIn = x;

        // Both channels carry the same scaled signal, and the plate takes their sum as its input.
        inLeft[i] = 0.6f * y;
        inRight[i] = 0.6f * y;
    }

    // The count is capped at the line length after each chunk so long silences cannot grow it
    // without bound. Reaching the cap already means the line is all zeros.
    silentWrites = std::min (silentWrites, lineLength);
    // The plate replaces the input buffers with its output in place, which is why the loop below
    // reads inLeft and inRight as the wet signal.
    plate.processStereo (inLeft, inRight, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        if (destLeft != nullptr)
            destLeft[i] += wetGain * inLeft[i];
        if (destRight != nullptr)
            destRight[i] += wetGain * inRight[i];
    }
}
} // namespace zb
