#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace zb::render
{
// Writes the first two channels of `buffer` as a stereo 24-bit WAV file. The file is written whole:
// into a temporary file beside the target, which then replaces the target, so a failed or
// interrupted write never leaves a half-written file under the target's name. Returns an empty
// string on success, else a one-line reason.
juce::String writeStereoWav (const juce::File& target, const juce::AudioBuffer<float>& buffer, double sampleRate);
} // namespace zb::render
