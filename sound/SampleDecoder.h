#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include "sound/SampleData.h"

#include <memory>

namespace zb
{
// The file types a user may drop or a kit folder may hold, and the same as a file-chooser pattern.
inline constexpr const char* sampleFileExtensions = "wav;aif;aiff;flac;mp3;ogg;m4a;caf";
inline constexpr const char* sampleFilePattern = "*.wav;*.aif;*.aiff;*.flac;*.mp3;*.ogg;*.m4a;*.caf";

// What a sample keeps of its file: the first twelve seconds, cut down to the audible part.
inline constexpr double maxSampleSeconds = 12.0;
inline constexpr float sampleStartThreshold = 0.0016f;  // first frame that counts as the hit
inline constexpr float sampleTailThreshold = 0.0003f;   // last frame that counts as its tail
inline constexpr double samplePreRollSeconds = 0.0005;
inline constexpr double sampleTailSeconds = 0.01;

// Headers that no real recording has. A lying header could otherwise make the twelve-second cap
// huge (a rate of billions) or stall the framework's readers (thousands of channels per frame).
inline constexpr double maxSampleFileRate = 384000.0;
inline constexpr int maxSampleFileChannels = 64;

// The frames [start, end) of a mono signal worth keeping: from half a millisecond before the first
// frame at or above the start threshold to 10 ms after the last frame at or above the tail
// threshold. Empty (start == end == 0) when nothing reaches the start threshold.
struct SampleRange
{
    int start = 0;
    int end = 0;
    bool isEmpty() const noexcept { return end <= start; }
};
SampleRange audibleRange (const float* mono, int numFrames, double sampleRate) noexcept;

// Registers every format a sample file may come in: the framework's basic ones (WAV, AIFF, FLAC,
// Ogg Vorbis) and MP3.
void registerSampleFormats (juce::AudioFormatManager& formats);

// The first registered format that both claims the file's name and gives a reader over it; the
// reader owns its stream. Null when none does.
std::unique_ptr<juce::AudioFormatReader> openSampleReader (juce::AudioFormatManager& formats, const juce::File& file);

// Decodes a file into a new sample: mono (the first channel, or the mean of the first two), at most
// its first twelve seconds, trimmed to the audible part. Null when the file cannot be read, has an
// implausible header, or is silent. Throws only when memory runs out.
SamplePtr decodeSampleFile (juce::AudioFormatManager& formats, const juce::File& file);
} // namespace zb
