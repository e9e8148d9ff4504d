/*
 * Writes a buffer as a 24-bit stereo WAV file. Folder targets and buffers with fewer than two
 * channels are refused first. The audio is written into a temporary file beside the target, and
 * only a complete write replaces the target; every failure returns a one-line reason.
 */
#include "tools/render/WavFileWriter.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace zb::render
{
juce::String writeStereoWav (const juce::File& target, const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    const auto cannotWrite = "cannot write " + target.getFullPathName();
    if (target.isDirectory())
        return cannotWrite + ": it is a folder";
    if (buffer.getNumChannels() < 2)
        return cannotWrite + ": the render has no stereo pair";

    juce::TemporaryFile temporary (target);
    {
        auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile(), 32768);
        if (! stream->openedOk())
            return cannotWrite + ": " + stream->getStatus().getErrorMessage();
        auto* file = stream.get();

        juce::WavAudioFormat wav;
        // The stream is released only after the writer exists, so a failed creation leaves it with
        // the unique_ptr, which deletes it on return.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 2, 24, {}, 0));
        if (writer == nullptr)
            return cannotWrite + ": no WAV writer for this format";
        stream.release(); // the writer owns the stream now

        const bool written = writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()) && writer->flush();
        // The status is read through the raw pointer before writer.reset(), because resetting the
        // writer deletes the stream.
        const bool streamOk = file->getStatus().wasOk();
        writer.reset(); // finishes the header and closes the file
        if (! written || ! streamOk)
            return cannotWrite + ": the disk refused the data";
    }

    // This runs only after the writer is gone and the file is closed, so the target receives the
    // finished file.
    if (! temporary.overwriteTargetFileWithTemporary())
        return cannotWrite;
    return {};
}
} // namespace zb::render
