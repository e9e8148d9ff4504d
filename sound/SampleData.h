#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace zb
{
// One decoded sample: trimmed mono audio at the file's own rate. Immutable once handed to the
// audio thread; shared between the sample table and the hits that play it.
struct SampleData : juce::ReferenceCountedObject
{
    juce::AudioBuffer<float> audio { 1, 0 }; // one channel
    double sampleRate = 44100.0;
    juce::String path;                       // full path of the file it came from

    int length() const noexcept { return audio.getNumChannels() > 0 ? audio.getNumSamples() : 0; }
    const float* data() const noexcept { return audio.getNumChannels() > 0 ? audio.getReadPointer (0) : nullptr; }
};

using SamplePtr = juce::ReferenceCountedObjectPtr<SampleData>;
} // namespace zb
