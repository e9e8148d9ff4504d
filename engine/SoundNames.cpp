/*
 * Works out the name each sound shows for its current TYPE slot. A custom name kept in the state
 * tree under that slot wins and is shown upper-cased. Otherwise the automatic name comes from the
 * played sample's file name: a recognised percussion name, or the file's own name when the file
 * belongs to another slot. Failing both, it is the TYPE's standard name. The short form uses the
 * percussion or standard code when the shown name is exactly that name, and abbreviates anything
 * else.
 */
#include "engine/SoundNames.h"
#include "engine/ParameterTable.h"
#include "engine/StateKeys.h"
#include "sound/SoundNaming.h"
#include "sound/TextCase.h"

namespace zb
{
SoundNames::SoundNames (juce::ValueTree& stateTree, const SampleBank& sampleBank, const ParameterControl& parameterControl,
                        std::function<void()> changed)
    : state (stateTree), samples (sampleBank), parameters (parameterControl), onChange (std::move (changed))
{
}

// The file name of the sample a sound plays now, or empty when it plays its circuit.
juce::String SoundNames::playedSampleName (int voice, int type) const
{
    // Empty unless both a sample is loaded for this voice and type and the "source" parameter is
    // above 0.5; a missing parameter also counts as playing the circuit.
    const auto& sample = samples.table()[(size_t) voice][(size_t) type];
    const auto* source = parameters.rawValue (voiceParameterId (voice, "source"));
    if (sample == nullptr || source == nullptr || source->load() <= 0.5f)
        return {};
    return juce::File (sample->path).getFileName();
}

juce::String SoundNames::getAutomaticName (int voice) const
{
    voice = clampSound (voice);
    const int type = samples.currentType (voice);

    const auto fileName = playedSampleName (voice, type);
    if (fileName.isNotEmpty())
    {
        const auto percussion = percussionName (fileName);
        if (! percussion.isEmpty())
            return percussion.name;
        // A sample whose name points elsewhere shows its own name.
        if (sampleSlotForName (fileName) != SampleSlot { voice, type })
            return nameFromFile (fileName);
    }
    return typedName (voice, type).name;
}

juce::String SoundNames::getSoundName (int voice, bool shortForm) const
{
    voice = clampSound (voice);
    const int type = samples.currentType (voice);

    const auto custom = state[keys::nameKey (voice, type)].toString();
    // A name of only spaces counts as no custom name, though it stays in the tree.
    const bool hasCustom = custom.trim().isNotEmpty();
    const auto shown = hasCustom ? zb::upperCase (custom) : getAutomaticName (voice);
    if (! shortForm)
        return shown;

    // A custom name never gets a code; it is always abbreviated.
    if (! hasCustom)
    {
        const auto fileName = playedSampleName (voice, type);
        if (fileName.isNotEmpty())
        {
            const auto percussion = percussionName (fileName);
            // The code is used only on an exact match, so a name taken from a foreign file's own
            // name is abbreviated instead.
            if (! percussion.isEmpty() && percussion.name == shown)
                return percussion.code;
        }
        const auto standard = typedName (voice, type);
        if (standard.name == shown)
            return standard.code;
    }
    return abbreviateName (shown);
}

void SoundNames::setCustomName (int voice, juce::String name)
{
    if (voice < 0 || voice >= numSounds)
        return;

    name = name.trim().substring (0, maxCustomNameLength);
    const auto key = keys::nameKey (voice, samples.currentType (voice));
    // Both sides are compared upper-cased, so typing the automatic name in any letter case removes
    // the property rather than storing a copy. onChange runs after either branch.
    if (name.isEmpty() || zb::upperCase (name) == getAutomaticName (voice))
        state.removeProperty (key, nullptr);
    else
        state.setProperty (key, name, nullptr);
    onChange();
}

void SoundNames::applyNames (const juce::XmlElement& kit)
{
    for (const auto* element : kit.getChildIterator())
    {
        if (! element->getTagName().equalsIgnoreCase ("NAME"))
            continue;
        const auto text = element->getStringAttribute ("text");
        if (text.isEmpty())
            continue;
        // A missing or out-of-range "kind" becomes slot 0..2; a "voice" attribute matching no
        // prefix writes nothing, and this path does not call onChange.
        const int slot = juce::jlimit (0, 2, element->getIntAttribute ("kind", 0));
        for (int v = 0; v < numSounds; ++v)
            if (element->getStringAttribute ("voice") == infos[(size_t) v].prefix)
                state.setProperty (keys::nameKey (v, slot), text.substring (0, maxCustomNameLength), nullptr);
    }
}
} // namespace zb
