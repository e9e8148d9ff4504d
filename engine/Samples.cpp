// Samples on the sounds' TYPE slots: loading a file into a slot, taking it out, choosing the TYPE,
// and handing the table to the audio thread.

#include <new>
#include "engine/ZumbrelProcessor.h"
#include "sound/SampleDecoder.h"
#include "engine/core/VoiceTypes.h"

#include <algorithm>

namespace
{
juce::String slotSuffix (int slot)
{
    return slot == 1 || slot == 2 ? "_" + juce::String (slot) : juce::String();
}

// Sounds without a TYPE switch only ever use their first slot.
int slotFor (int voice, int slot)
{
    return zb::hasVoiceType (voice) ? juce::jlimit (0, 2, slot) : 0;
}
} // namespace

juce::String ZumbrelProcessor::sampleKey (int voice, int slot)
{
    return "sample_" + juce::String (zb::info (voice).prefix) + slotSuffix (slot);
}

int ZumbrelProcessor::currentType (int voice) const
{
    if (! zb::hasVoiceType (voice))
        return 0;
    const auto* type = parameters.getRawParameterValue (voiceParameter (voice, "type"));
    return type != nullptr ? juce::jlimit (0, 2, juce::roundToInt (type->load())) : 0;
}

void ZumbrelProcessor::setVoiceKind (int voice, int type)
{
    if (zb::hasVoiceType (voice))
        setParameterValue (voiceParameter (voice, "type"), (float) juce::jlimit (0, 2, type));
}

bool ZumbrelProcessor::loadSample (int voice, juce::File file, bool asNewSound, int type)
{
    if (voice < 0 || voice >= zb::numSounds)
        return false;

    // Decoding finishes before anything changes, so a refused file (or running out of memory on
    // the way) leaves the table, the state and the parameters as they were.
    zb::SamplePtr sample;
    try
    {
        sample = zb::decodeSampleFile (formatManager, file);
    }
    catch (const std::bad_alloc&)
    {
        return false; // a file too large for the memory left is refused like any other
    }
    if (sample == nullptr)
        return false;

    putSample (voice, type < 0 ? currentType (voice) : type, std::move (sample), asNewSound);
    return true;
}

void ZumbrelProcessor::putSample (int voice, int slot, zb::SamplePtr sample, bool asNewSound)
{
    if (voice < 0 || voice >= zb::numSounds || sample == nullptr)
        return;
    slot = slotFor (voice, slot);

    samplePool.add (sample);
    sampleTable[(size_t) voice][(size_t) slot] = sample;
    parameters.state.setProperty (sampleKey (voice, slot), sample->path, nullptr);

    if (asNewSound)
    {
        parameters.state.removeProperty (nameKey (voice, slot), nullptr);
        pushSamplesToAudio();
        setParameterValue (voiceParameter (voice, "source"), 1.0f);
        setParameterValue (voiceParameter (voice, "sdecay"), 100.0f);
        setParameterValue (voiceParameter (voice, "sstart"), 0.0f);
    }
    else
    {
        pushSamplesToAudio();
    }
    sendChangeMessage();
}

void ZumbrelProcessor::removeSample (int voice)
{
    if (voice < 0 || voice >= zb::numSounds)
        return;
    const int slot = currentType (voice);

    sampleTable[(size_t) voice][(size_t) slot] = nullptr;
    parameters.state.removeProperty (sampleKey (voice, slot), nullptr);
    parameters.state.removeProperty (nameKey (voice, slot), nullptr);
    pushSamplesToAudio();

    const auto& held = sampleTable[(size_t) voice];
    if (std::none_of (held.begin(), held.end(), [] (const zb::SamplePtr& s) { return s != nullptr; }))
        setParameterValue (voiceParameter (voice, "source"), 0.0f);
    sendChangeMessage();
}

void ZumbrelProcessor::pushSamplesToAudio()
{
    // The pending entries this replaces are still held by the pool, so nothing is freed under the lock.
    const juce::SpinLock::ScopedLockType lock (handoffLock);
    pendingSamples = sampleTable;
    samplesPending.store (true, std::memory_order_release);
}
