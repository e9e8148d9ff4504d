#pragma once

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include "engine/plugin/ZumbrelProcessor.h"
#include "storage/Folders.h"

// Every storage folder pointed at a scratch place of its own for the length of a test, with helpers
// that make kit folders, audio files and kit files there.
class KitScratch : public ::testing::Test
{
protected:
    juce::TemporaryFile temporary { "zumbrel-kits" };
    juce::File root = temporary.getFile();
    juce::File user = root.getChildFile ("user");
    juce::File factory = root.getChildFile ("factory");

    void SetUp() override
    {
        root.createDirectory();
        zb::redirectFoldersForTesting (root.getChildFile ("data"), user, factory);
    }

    void TearDown() override
    {
        zb::redirectFoldersForTesting ({}, {}, {});
        root.deleteRecursively();
    }

    // A mono WAV of a steady level: nothing is trimmed, so the sample lasts exactly `seconds`.
    static juce::File writeWav (const juce::File& file, double seconds = 0.05, double rate = 44100.0)
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        const int frames = juce::jmax (1, (int) (seconds * rate));
        juce::AudioBuffer<float> audio (1, frames);
        for (int i = 0; i < frames; ++i)
            audio.setSample (0, i, i % 2 == 0 ? 0.5f : 0.4f);

        juce::WavAudioFormat wav;
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 1, 16, {}, 0));
        if (writer == nullptr)
            return {};
        stream.release();
        writer->writeFromAudioSampleBuffer (audio, 0, frames);
        return file;
    }

    static juce::File writeText (const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        return file;
    }

    static float value (const ZumbrelProcessor& p, const juce::String& id)
    {
        return p.parameters.getRawParameterValue (id)->load();
    }

    static float defaultOf (ZumbrelProcessor& p, const juce::String& id)
    {
        auto* parameter = p.parameters.getParameter (id);
        return parameter->convertFrom0to1 (parameter->getDefaultValue());
    }

    static juce::String samplePath (const ZumbrelProcessor& p, int voice, int slot)
    {
        const auto& sample = p.samples().table()[(size_t) voice][(size_t) slot];
        return sample != nullptr ? sample->path : juce::String();
    }

    // Every byte a host would save; equal blocks mean nothing changed.
    static juce::MemoryBlock stateOf (ZumbrelProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }
};
