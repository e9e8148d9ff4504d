/*
 * Answers the sound faces from the processor: its parameter state, sound names, the file name of a
 * sample in the table, and audition requests. An out-of-range sound or type gives an empty name,
 * and an out-of-range audition is dropped rather than clamped.
 */
#include "editor/SoundBridge.h"

#include "engine/plugin/ZumbrelProcessor.h"

SoundBridge::SoundBridge (ZumbrelProcessor& p) : processor (p) {}

juce::AudioProcessorValueTreeState& SoundBridge::parameterState() { return processor.parameters; }

juce::String SoundBridge::soundName (int sound, bool shortForm) const { return processor.getSoundName (sound, shortForm); }

juce::String SoundBridge::sampleFileName (int sound, int type) const
{
    if (sound < 0 || sound >= zb::numSounds || type < 0 || type > 2)
        return {};
    const auto& sample = processor.samples().table()[(size_t) sound][(size_t) type];
    // Only the file-name part of the stored path is returned; an empty table entry gives an empty
    // string.
    return sample != nullptr ? juce::File::createFileWithoutCheckingPath (sample->path).getFileName() : juce::String();
}

void SoundBridge::audition (int sound)
{
    if (sound >= 0 && sound < zb::numSounds)
        processor.auditionRequest.exchange (sound);
}
