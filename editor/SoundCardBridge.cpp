/*
 * Forwards the sound cards' calls to the processor and its sample table. The calls that index
 * per-sound data clamp the sound with clampSound, and sample slots are clamped to 0..2.
 * parameterId and soundName pass the sound on unchanged.
 */
#include "editor/SoundCardBridge.h"

#include "engine/plugin/ZumbrelProcessor.h"

SoundCardBridge::SoundCardBridge (ZumbrelProcessor& p) : processor (p) {}

juce::AudioProcessorValueTreeState& SoundCardBridge::parameterState() { return processor.parameters; }

juce::String SoundCardBridge::parameterId (int sound, const juce::String& suffix) const
{
    return ZumbrelProcessor::voiceParameter (sound, suffix);
}

zb::VoiceParams SoundCardBridge::voiceParams (int sound) const { return processor.readVoiceParams (zb::clampSound (sound)); }

float SoundCardBridge::dynamics() const
{
    const auto* raw = processor.parameters.getRawParameterValue ("dynamics");
    // The raw value is divided by 100 and clamped to 0..1, so 70 gives 0.7 and 150 gives 1.0;
    // without a "dynamics" parameter the result is 0.7.
    return raw != nullptr ? juce::jlimit (0.0f, 1.0f, raw->load() / 100.0f) : 0.7f;
}

juce::String SoundCardBridge::soundName (int sound) const { return processor.getSoundName (sound, false); }
int SoundCardBridge::currentType (int sound) const { return processor.currentType (zb::clampSound (sound)); }

zb::SamplePtr SoundCardBridge::sample (int sound, int slot) const
{
    // The slot is clamped to the three columns of the table row; for example, slot 5 reads column
    // 2.
    return processor.samples().table()[(size_t) zb::clampSound (sound)][(size_t) juce::jlimit (0, 2, slot)];
}

bool SoundCardBridge::loadSample (int sound, const juce::File& file, int slot)
{
    return processor.loadSample (zb::clampSound (sound), file, true, slot);
}

void SoundCardBridge::setType (int sound, int type) { processor.setVoiceKind (zb::clampSound (sound), type); }
void SoundCardBridge::removeSample (int sound) { processor.removeSample (zb::clampSound (sound)); }
// Unlike SoundBridge::audition, an out-of-range sound here is clamped to a valid one instead of
// being dropped, and it replaces any pending request.
void SoundCardBridge::audition (int sound) { processor.auditionRequest.exchange (zb::clampSound (sound)); }
