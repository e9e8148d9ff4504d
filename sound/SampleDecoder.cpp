/*
 * Turns an audio file into a SampleData. openSampleReader tries each registered format that claims
 * the file until one opens a reader. decodeSampleFile checks rate, channel count and length
 * against limits, reads at most maxSampleSeconds, mixes stereo to mono, zeroes non-finite values
 * and keeps only the part audibleRange finds. registerSampleFormats must run on the manager first
 * so MP3 files are among those tried.
 */
#include "sound/SampleDecoder.h"

#include "sound/Mp3AudioFormat.h"

#include <cmath>

namespace zb
{
// Finds the first frame reaching the start threshold and the last reaching the tail threshold,
// then widens the range by the pre-roll before and the tail after, within the file; e.g. with
// first at 100 and a pre-roll of 48 frames, start is 52, and with first at 20 it is 0.
SampleRange audibleRange (const float* mono, int numFrames, double sampleRate) noexcept
{
    int first = 0;
    // Written as "not at or above" so a NaN counts as silence.
    while (first < numFrames && ! (std::abs (mono[first]) >= sampleStartThreshold))
        ++first;
    if (first >= numFrames)
        return {};

    int last = numFrames - 1;
    // Stops at first, so a single loud frame still gives a range of at least one frame.
    while (last > first && ! (std::abs (mono[last]) >= sampleTailThreshold))
        --last;

    SampleRange range;
    range.start = std::max (first - (int) (samplePreRollSeconds * sampleRate), 0);
    // Worked in 64 bits so last + 1 + tail cannot overflow before it is clamped to numFrames.
    range.end = (int) std::min ((std::int64_t) last + 1 + (std::int64_t) (sampleTailSeconds * sampleRate), (std::int64_t) numFrames);
    return range;
}

void registerSampleFormats (juce::AudioFormatManager& formats)
{
    formats.registerBasicFormats();
    formats.registerFormat (new Mp3AudioFormat(), false);
}

std::unique_ptr<juce::AudioFormatReader> openSampleReader (juce::AudioFormatManager& formats, const juce::File& file)
{
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        auto* format = formats.getKnownFormat (i);
        if (! format->canHandleFile (file))
            continue;

        auto stream = std::make_unique<juce::FileInputStream> (file);
        // A fresh stream for each format, since a failed attempt may have moved or used up the
        // previous one.
        if (! stream->openedOk())
            continue;

        // On success the reader takes the stream; on failure the stream stays ours.
        if (auto* reader = format->createReaderFor (stream.get(), false))
        {
            stream.release();
            return std::unique_ptr<juce::AudioFormatReader> (reader);
        }
    }
    return {};
}

SamplePtr decodeSampleFile (juce::AudioFormatManager& formats, const juce::File& file)
{
    auto reader = openSampleReader (formats, file);
    if (reader == nullptr)
        return {};

    const double rate = reader->sampleRate;
    if (reader->lengthInSamples < 1 || ! (rate > 0.0) || rate > maxSampleFileRate || reader->numChannels > (unsigned) maxSampleFileChannels)
        return {};

    // The header's length is only a claim; the cap keeps a lying header from asking for more than
    // twelve seconds, and the reader pads whatever the file lacks with silence.
    const auto frames = (int) std::min (reader->lengthInSamples, (juce::int64) (maxSampleSeconds * rate));
    if (frames < 1)
        return {};

    // At most two channels are read; stereo is averaged into channel 0 below.
    const int channels = reader->numChannels <= 1 ? 1 : 2;
    juce::AudioBuffer<float> raw (channels, frames);
    raw.clear();
    if (! reader->read (raw.getArrayOfWritePointers(), channels, 0, frames))
        return {};

    auto* mono = raw.getWritePointer (0);
    if (channels == 2)
    {
        juce::FloatVectorOperations::add (mono, raw.getReadPointer (1), frames);
        juce::FloatVectorOperations::multiply (mono, 0.5f, frames);
    }
    // A float file can hold values that would poison every filter downstream.
    for (int i = 0; i < frames; ++i)
        if (! std::isfinite (mono[i]))
            mono[i] = 0.0f;

    const auto range = audibleRange (mono, frames, rate);
    // No frame loud enough: the file counts as silent and gives no sample.
    if (range.isEmpty())
        return {};

    SamplePtr sample (new SampleData());
    // Only the audible range is kept, in a one-channel buffer at the file's rate.
    sample->audio.setSize (1, range.end - range.start);
    sample->audio.copyFrom (0, 0, mono + range.start, range.end - range.start);
    sample->sampleRate = rate;
    sample->path = file.getFullPathName();
    return sample;
}
} // namespace zb
