/*
 * Creates a scratch folder at a temporary file's path and writes test audio files or raw bytes
 * into it. The folder and everything in it are deleted when the SampleFolder is destroyed.
 */
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>

// Audio files made at test time in a folder of their own, removed when the folder goes.
struct SampleFolder
{
    juce::TemporaryFile temporary { "zumbrel-samples" };
    juce::File folder;

    SampleFolder()
    {
        folder = temporary.getFile();
        folder.createDirectory();
    }
    ~SampleFolder() { folder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    // Writes a file of the given format; value (channel, frame) gives the audio.
    juce::File write (juce::AudioFormat& format, const juce::String& name, double rate, int channels, int bits, int frames,
                      const std::function<float (int, int)>& value) const
    {
        auto target = file (name);
        // A FileOutputStream on an existing file appends to it, so any earlier file of this name
        // is removed first.
        target.deleteFile();
        juce::AudioBuffer<float> audio (channels, frames);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i)
                audio.setSample (c, i, value (c, i));

        auto stream = std::make_unique<juce::FileOutputStream> (target);
        // Uses the format's last quality option, or 0 when it lists none.
        const int quality = format.getQualityOptions().isEmpty() ? 0 : format.getQualityOptions().size() - 1;
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), rate, (unsigned) channels, bits, {}, quality));
        if (writer == nullptr)
            return {};
        // The writer owns the stream only once it has been created; on failure the unique_ptr
        // deletes the stream instead.
        stream.release();
        writer->writeFromAudioSampleBuffer (audio, 0, frames);
        // The writer is destroyed on return, which finishes the file.
        return target;
    }

    juce::File writeBytes (const juce::String& name, const juce::MemoryBlock& bytes) const
    {
        auto target = file (name);
        target.replaceWithData (bytes.getData(), bytes.getSize());
        return target;
    }
};
