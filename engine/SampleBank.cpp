#include "engine/SampleBank.h"
#include "engine/ParameterTable.h"
#include "engine/StateKeys.h"
#include "engine/core/VoiceTypes.h"
#include "sound/SampleDecoder.h"

#include <algorithm>
#include <new>

namespace zb
{
namespace
{
// Sounds without a TYPE switch only ever use their first slot.
int slotFor (int voice, int slot)
{
    return hasVoiceType (voice) ? juce::jlimit (0, 2, slot) : 0;
}
} // namespace

SampleBank::SampleBank (juce::ValueTree& stateTree, ParameterControl& parameterControl, std::function<void()> changed)
    : state (stateTree), parameters (parameterControl), onChange (std::move (changed))
{
    registerSampleFormats (formatManager);
}

bool SampleBank::holdsAny (int voice) const
{
    const auto& held = samples[(size_t) clampSound (voice)];
    return std::any_of (held.begin(), held.end(), [] (const SamplePtr& s) { return s != nullptr; });
}

int SampleBank::currentType (int voice) const
{
    if (! hasVoiceType (voice))
        return 0;
    const auto* type = parameters.rawValue (voiceParameterId (voice, "type"));
    return type != nullptr ? juce::jlimit (0, 2, juce::roundToInt (type->load())) : 0;
}

void SampleBank::setVoiceKind (int voice, int type)
{
    if (hasVoiceType (voice))
        parameters.setValue (voiceParameterId (voice, "type"), (float) juce::jlimit (0, 2, type));
}

bool SampleBank::loadSample (int voice, juce::File file, bool asNewSound, int type)
{
    if (voice < 0 || voice >= numSounds)
        return false;

    // Decoding finishes before anything changes, so a refused file (or running out of memory on
    // the way) leaves the table, the state and the parameters as they were.
    SamplePtr sample;
    try
    {
        sample = decodeSampleFile (formatManager, file);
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

void SampleBank::putSample (int voice, int slot, SamplePtr sample, bool asNewSound)
{
    if (voice < 0 || voice >= numSounds || sample == nullptr)
        return;
    slot = slotFor (voice, slot);

    samplePool.add (sample);
    samples[(size_t) voice][(size_t) slot] = sample;
    state.setProperty (keys::sampleKey (voice, slot), sample->path, nullptr);

    if (asNewSound)
    {
        state.removeProperty (keys::nameKey (voice, slot), nullptr);
        pushToAudio();
        parameters.setValue (voiceParameterId (voice, "source"), 1.0f);
        parameters.setValue (voiceParameterId (voice, "sdecay"), 100.0f);
        parameters.setValue (voiceParameterId (voice, "sstart"), 0.0f);
    }
    else
    {
        pushToAudio();
    }
    onChange();
}

void SampleBank::removeSample (int voice)
{
    if (voice < 0 || voice >= numSounds)
        return;
    const int slot = currentType (voice);

    samples[(size_t) voice][(size_t) slot] = nullptr;
    state.removeProperty (keys::sampleKey (voice, slot), nullptr);
    state.removeProperty (keys::nameKey (voice, slot), nullptr);
    pushToAudio();

    if (! holdsAny (voice))
        parameters.setValue (voiceParameterId (voice, "source"), 0.0f);
    onChange();
}

void SampleBank::clearAll()
{
    for (int voice = 0; voice < numSounds; ++voice)
        for (int slot = 0; slot < 3; ++slot)
        {
            samples[(size_t) voice][(size_t) slot] = nullptr;
            state.removeProperty (keys::sampleKey (voice, slot), nullptr);
            state.removeProperty (keys::nameKey (voice, slot), nullptr);
        }
}

void SampleBank::reloadFrom (const juce::ValueTree& tree)
{
    // A sound without a TYPE plays only its first slot, and a stray key for its other slots must
    // not overwrite that one.
    for (int v = 0; v < numSounds; ++v)
        for (int slot = 0; slot < 3; ++slot)
        {
            samples[(size_t) v][(size_t) slot] = nullptr;
            const auto path = tree[keys::sampleKey (v, slot)].toString();
            if ((slot == 0 || hasVoiceType (v)) && (path.startsWithChar ('/') || path.startsWithChar ('~')))
                loadSample (v, juce::File (path), false, slot);
        }
    pushToAudio();
}
} // namespace zb
