// The names the sounds show: the user's own names per sound and TYPE slot, kept in the state tree,
// and the automatic names made from the TYPE and the sample's file name.

#include "engine/ZumbrelProcessor.h"
#include "sound/SoundNaming.h"
#include "sound/TextCase.h"

namespace
{
constexpr int maxCustomNameLength = 24;

// The file name of the sample a sound plays now, or empty when it plays its circuit.
juce::String playedSampleName (const ZumbrelProcessor& p, int voice, int type)
{
    const auto& sample = p.sampleTable[(size_t) voice][(size_t) type];
    const auto* source = p.parameters.getRawParameterValue (ZumbrelProcessor::voiceParameter (voice, "source"));
    if (sample == nullptr || source == nullptr || source->load() <= 0.5f)
        return {};
    return juce::File (sample->path).getFileName();
}
} // namespace

juce::String ZumbrelProcessor::nameKey (int voice, int slot)
{
    return "name_" + juce::String (zb::info (voice).prefix) + (slot == 1 || slot == 2 ? "_" + juce::String (slot) : juce::String());
}

juce::String ZumbrelProcessor::getAutomaticName (int voice) const
{
    voice = zb::clampSound (voice);
    const int type = currentType (voice);

    const auto fileName = playedSampleName (*this, voice, type);
    if (fileName.isNotEmpty())
    {
        const auto percussion = zb::percussionName (fileName);
        if (! percussion.isEmpty())
            return percussion.name;
        // A sample whose name points elsewhere shows its own name.
        if (zb::sampleSlotForName (fileName) != zb::SampleSlot { voice, type })
            return zb::nameFromFile (fileName);
    }
    return zb::typedName (voice, type).name;
}

juce::String ZumbrelProcessor::getSoundName (int voice, bool shortForm) const
{
    voice = zb::clampSound (voice);
    const int type = currentType (voice);

    const auto custom = parameters.state[nameKey (voice, type)].toString();
    const bool hasCustom = custom.trim().isNotEmpty();
    const auto shown = hasCustom ? zb::upperCase (custom) : getAutomaticName (voice);
    if (! shortForm)
        return shown;

    if (! hasCustom)
    {
        const auto fileName = playedSampleName (*this, voice, type);
        if (fileName.isNotEmpty())
        {
            const auto percussion = zb::percussionName (fileName);
            if (! percussion.isEmpty() && percussion.name == shown)
                return percussion.code;
        }
        const auto standard = zb::typedName (voice, type);
        if (standard.name == shown)
            return standard.code;
    }
    return zb::abbreviateName (shown);
}

void ZumbrelProcessor::setCustomName (int voice, juce::String name)
{
    if (voice < 0 || voice >= zb::numSounds)
        return;

    name = name.trim().substring (0, maxCustomNameLength);
    const auto key = nameKey (voice, currentType (voice));
    if (name.isEmpty() || zb::upperCase (name) == getAutomaticName (voice))
        parameters.state.removeProperty (key, nullptr);
    else
        parameters.state.setProperty (key, name, nullptr);
    sendChangeMessage();
}

void ZumbrelProcessor::applyNames (const juce::XmlElement& kit)
{
    for (const auto* element : kit.getChildIterator())
    {
        if (! element->getTagName().equalsIgnoreCase ("NAME"))
            continue;
        const auto text = element->getStringAttribute ("text");
        if (text.isEmpty())
            continue;
        const int slot = juce::jlimit (0, 2, element->getIntAttribute ("kind", 0));
        for (int v = 0; v < zb::numSounds; ++v)
            if (element->getStringAttribute ("voice") == zb::infos[(size_t) v].prefix)
                parameters.state.setProperty (nameKey (v, slot), text.substring (0, maxCustomNameLength), nullptr);
    }
}
