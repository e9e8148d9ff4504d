// The processor's side of presets and sample kits: resetting the sound, loading a kit folder, a
// factory kit or a kit file, saving the sound as a kit file, stepping through the preset list,
// favourites and the current preset's label in the state tree.

#include "engine/ZumbrelProcessor.h"
#include "sound/SoundNaming.h"
#include "sound/VoiceTypes.h"
#include "storage/AtomicFile.h"
#include "storage/Favorites.h"
#include "storage/FileNames.h"
#include "storage/Folders.h"
#include "storage/KitFile.h"
#include "storage/SampleKits.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace
{
// State-tree properties naming the current preset; setCurrentPreset writes them and getPresetKey
// reads the key.
const juce::Identifier presetKeyProperty ("presetKey");
const juce::Identifier presetNameProperty ("presetName");
const juce::Identifier presetCategoryProperty ("presetCategory");

// Built once, on first use, from soundParameterIds. Kit loading sets only PARAM ids found here, so
// a kit file cannot reach any other parameter.
const std::unordered_set<juce::String>& soundParameterSet()
{
    static const std::unordered_set<juce::String> ids = [] {
        const auto list = ZumbrelProcessor::soundParameterIds();
        return std::unordered_set<juce::String> (list.begin(), list.end());
    }();
    return ids;
}

// A ride sample rings for as long as its file does; the longer the file, the more the sample decay
// shortens it, so a long ride does not wash over the groove. 0.9 s or shorter keeps 82.5 %.
float rideSampleDecay (const zb::SampleData& sample)
{
    // The kept fraction is (0.9 / seconds)^(2/3), capped at 0.825 and given in percent. A 7.2 s
    // ride gives 0.125^(2/3) = 0.25, so 25. The caller guarantees a positive rate and length.
    const double seconds = sample.length() / sample.sampleRate;
    return (float) (std::min (std::pow (0.9 / seconds, 2.0 / 3.0), 0.825) * 100.0);
}
} // namespace

// The order is fixed: every sound's first group of suffixes, then each sound's type (where it has
// one) and later suffixes, then the effects. savePreset writes its PARAMs in this order and
// resetSound resets them in it.
juce::StringArray ZumbrelProcessor::soundParameterIds()
{
    static const char* const perSound[] { "tune", "decay", "level", "tone", "cutoff", "reso", "drive", "pan",
                                          "plfo", "flfo", "lforate", "lfoshape", "source", "sdecay", "sstart" };
    static const char* const perSoundLater[] { "echo", "space", "pitchenv", "pitchtime", "attack", "reverse", "layer" };
    static const char* const effects[] { "fx_drive_on", "fx_drive_amount", "fx_drive_tone",
                                         "fx_crush_on", "fx_crush_bits", "fx_crush_rate", "fx_crush_mix",
                                         "fx_echo_on", "fx_echo_time", "fx_echo_feedback", "fx_echo_amount",
                                         "fx_space_on", "fx_space_size", "fx_space_tone", "fx_space_amount" };

    juce::StringArray ids;
    for (int sound = 0; sound < zb::numSounds; ++sound)
        for (const auto* suffix : perSound)
            ids.add (voiceParameter (sound, suffix));
    for (int sound = 0; sound < zb::numSounds; ++sound)
    {
        if (zb::hasVoiceType (sound))
            ids.add (voiceParameter (sound, "type"));
        for (const auto* suffix : perSoundLater)
            ids.add (voiceParameter (sound, suffix));
    }
    for (const auto* id : effects)
        ids.add (id);
    return ids;
}

// Every sound parameter goes back to its default with the host notified. All sample slots and
// their stored path and custom-name keys are cleared before the audio side receives the emptied
// table.
void ZumbrelProcessor::resetSound()
{
    for (const auto& id : soundParameterIds())
        if (auto* parameter = parameters.getParameter (id))
            parameter->setValueNotifyingHost (parameter->getDefaultValue());

    for (int voice = 0; voice < zb::numSounds; ++voice)
        for (int slot = 0; slot < 3; ++slot)
        {
            sampleTable[(size_t) voice][(size_t) slot] = nullptr;
            parameters.state.removeProperty (sampleKey (voice, slot), nullptr);
            parameters.state.removeProperty (nameKey (voice, slot), nullptr);
        }
    pushSamplesToAudio();
}

// Returns how many samples loaded. The sound has already been reset even when this count is 0,
// which loadPreset treats as a failure.
int ZumbrelProcessor::loadSampleKit (juce::File folder)
{
    resetSound();

    // The first file in sorted order that loads wins its slot; one that fails leaves it open.
    std::array<std::array<bool, 3>, zb::numSounds> filled {};
    int loaded = 0;
    for (const auto& match : zb::matchKitFiles (folder))
    {
        const auto target = zb::sampleSlotForName (match.file.getFileName());
        if (target.voice < 0 || filled[(size_t) target.voice][(size_t) target.slot])
            continue;
        if (loadSample (target.voice, match.file, true, target.slot))
        {
            filled[(size_t) target.voice][(size_t) target.slot] = true;
            ++loaded;
        }
    }

    // A typed voice plays its lowest loaded slot, the same choice describeSound makes when
    // previewing a sample kit.
    for (int voice = 0; voice < zb::numSounds; ++voice)
    {
        if (! zb::hasVoiceType (voice))
            continue;
        const auto& loadedSlots = filled[(size_t) voice];
        for (int slot = 0; slot < 3; ++slot)
            if (loadedSlots[(size_t) slot])
            {
                setVoiceKind (voice, slot);
                break;
            }
    }

    // Samples are finished sounds: the circuit's filter and drive settings would colour them.
    for (int voice = 0; voice < zb::numSounds; ++voice)
    {
        const auto& held = sampleTable[(size_t) voice];
        if (std::none_of (held.begin(), held.end(), [] (const zb::SamplePtr& s) { return s != nullptr; }))
            continue;
        // These values apply only to voices holding a sample. The folder's kit file is read
        // afterwards, so its PARAMs override them and the ride decay.
        setParameterValue (voiceParameter (voice, "cutoff"), 18000.0f);
        setParameterValue (voiceParameter (voice, "reso"), 0.0f);
        setParameterValue (voiceParameter (voice, "drive"), 15.0f);
    }

    // A positive rate and at least one frame keep the division in rideSampleDecay finite.
    if (const auto& ride = sampleTable[(size_t) zb::RD][0]; ride != nullptr && ride->sampleRate > 0.0 && ride->length() >= 1)
        setParameterValue (voiceParameter (zb::RD, "sdecay"), rideSampleDecay (*ride));

    if (const auto kit = zb::readKitFile (folder.getChildFile (zb::kitFileInFolder)))
    {
        for (const auto* element : kit->getChildIterator())
        {
            const auto id = element->getStringAttribute ("id");
            if (element->getTagName().equalsIgnoreCase ("PARAM") && soundParameterSet().count (id) > 0)
                setParameterValue (id, (float) zb::kitValue (*element));
        }
        applyNames (*kit);
    }
    return loaded;
}

bool ZumbrelProcessor::loadPreset (zb::PresetEntry entry)
{
    // An unknown factory name returns false before anything is reset; otherwise every sound
    // parameter is reset and the kit's values are applied in list order.
    if (entry.key.startsWith (zb::factoryKeyPrefix))
    {
        const auto& kits = zb::factoryKits();
        const auto kit = std::find_if (kits.begin(), kits.end(), [&] (const zb::FactoryKit& k) { return k.name == entry.name; });
        if (kit == kits.end())
            return false;

        resetSound();
        for (const auto& [id, value] : kit->values)
            setParameterValue (id, value);
        setCurrentPreset (entry.key, entry.name, entry.category);
        return true;
    }

    if (entry.key.startsWith (zb::kitKeyPrefix))
    {
        if (loadSampleKit (entry.file) <= 0)
            return false;
        setCurrentPreset (entry.key, entry.name, entry.category);
        return true;
    }

    // Any other key reads entry.file as a kit file. An unreadable one returns false with the sound
    // untouched.
    const auto kit = zb::readKitFile (entry.file);
    if (kit == nullptr)
        return false;

    resetSound();
    for (const auto* element : kit->getChildIterator())
    {
        const auto id = element->getStringAttribute ("id");
        if (element->getTagName().equalsIgnoreCase ("PARAM") && soundParameterSet().count (id) > 0)
            setParameterValue (id, (float) zb::kitValue (*element));
    }

    // A sample that cannot be read leaves its slot empty; the rest of the preset still loads.
    for (const auto* element : kit->getChildIterator())
    {
        if (! element->getTagName().equalsIgnoreCase ("SAMPLE"))
            continue;
        // The voice must match a prefix exactly; a SAMPLE naming an unknown voice loads nothing.
        const auto voice = element->getStringAttribute ("voice");
        for (int sound = 0; sound < zb::numSounds; ++sound)
            if (voice == zb::infos[(size_t) sound].prefix)
                loadSample (sound, zb::kitSampleFile (element->getStringAttribute ("path")), false, zb::kitSlot (*element));
    }

    applyNames (*kit);
    setCurrentPreset (entry.key, entry.name, entry.category);
    return true;
}

bool ZumbrelProcessor::savePreset (juce::String name)
{
    // An empty legal name returns false; nothing is written and the current preset stays.
    const auto legalName = zb::fittingFileName (name.trim(), ".zbkit");
    if (legalName.isEmpty())
        return false;

    juce::XmlElement root (zb::kitRootTag);
    root.setAttribute ("version", 1);
    root.setAttribute ("name", legalName);

    for (const auto& id : soundParameterIds())
        if (const auto* value = parameters.getRawParameterValue (id))
        {
            auto* param = root.createNewChildElement ("PARAM");
            param->setAttribute ("id", id);
            // The shortest text that reads back to the same float, so a save and reload keeps each
            // value exactly.
            param->setAttribute ("value", zb::decimalText (value->load()));
        }

    for (int voice = 0; voice < zb::numSounds; ++voice)
        for (int slot = 0; slot < 3; ++slot)
        {
            const auto& sample = sampleTable[(size_t) voice][(size_t) slot];
            if (sample == nullptr || sample->path.isEmpty())
                continue;
            auto* element = root.createNewChildElement ("SAMPLE");
            element->setAttribute ("voice", zb::infos[(size_t) voice].prefix);
            element->setAttribute ("kind", slot);
            // Inside the user's "Kits" folder the path is stored relative to it, and kitSampleFile
            // resolves it against that folder again on load.
            element->setAttribute ("path", zb::kitSamplePath (juce::File (sample->path)));
        }

    for (int voice = 0; voice < zb::numSounds; ++voice)
        for (int slot = 0; slot < 3; ++slot)
        {
            const auto text = parameters.state[nameKey (voice, slot)].toString();
            if (text.isEmpty())
                continue;
            auto* element = root.createNewChildElement ("NAME");
            element->setAttribute ("voice", zb::infos[(size_t) voice].prefix);
            element->setAttribute ("kind", slot);
            element->setAttribute ("text", text);
        }

    const auto folder = zb::presetsFolder();
    folder.createDirectory();
    const auto file = zb::childFileNamed (folder, legalName + ".zbkit");
    if (! zb::writeXmlWhole (root, file))
        return false;

    // The key is built like userPresetEntry's, so stepPreset finds the saved file in the listed
    // presets. A failed write returns false before this point.
    setCurrentPreset (zb::userKeyPrefix + file.getFileName(), legalName, zb::myPresetsCategory);
    return true;
}

void ZumbrelProcessor::stepPreset (int delta)
{
    const auto list = zb::listPresets();
    const auto size = (std::int64_t) list.size();
    if (size == 0)
        return;

    // A key not found leaves current at 0, so stepping +1 from an unknown key loads the second
    // entry. With duplicate keys, the last one wins.
    const auto key = getPresetKey();
    std::int64_t current = 0;
    for (std::int64_t i = 0; i < size; ++i)
        if (list[(size_t) i].key == key)
            current = i;

    // Entries that fail to load are skipped in the direction of travel, for one lap at most.
    const auto step = (std::int64_t) delta % size;
    for (std::int64_t tries = 0; tries < size; ++tries)
    {
        // The double modulo keeps the index in range for negative steps. With 12 entries, a step
        // of -1 from 0 gives ((0 - 1) % 12 + 12) % 12 = 11. A delta of 0 reloads the current entry
        // once and stops, whatever the result.
        current = ((current + step) % size + size) % size;
        if (loadPreset (list[(size_t) current]) || step == 0)
            return;
    }
}

// The whole list is read and written back. removeString drops every copy of the key, and the
// change message lets listeners redraw the stars.
void ZumbrelProcessor::toggleFavorite (juce::String key)
{
    auto keys = zb::readFavorites();
    if (keys.contains (key))
        keys.removeString (key);
    else
        keys.add (key);
    zb::writeFavorites (keys);
    sendChangeMessage();
}

void ZumbrelProcessor::setCurrentPreset (juce::String key, juce::String name, juce::String category)
{
    parameters.state.setProperty (presetKeyProperty, key, nullptr);
    parameters.state.setProperty (presetNameProperty, name, nullptr);
    parameters.state.setProperty (presetCategoryProperty, category, nullptr);
    // One change message follows all three properties, so listeners never see a half-updated
    // label.
    sendChangeMessage();
}

juce::String ZumbrelProcessor::getPresetKey() const
{
    // A state without a recorded key reports the default factory kit.
    return parameters.state.hasProperty (presetKeyProperty) ? parameters.state[presetKeyProperty].toString()
                                                            : juce::String (zb::defaultPresetKey);
}

void ZumbrelProcessor::notePresetRenamed (juce::String oldKey, zb::PresetEntry newEntry)
{
    // Only a rename of the current preset changes the label; any other rename leaves the state
    // alone.
    if (getPresetKey() == oldKey)
        setCurrentPreset (newEntry.key, newEntry.name, newEntry.category);
}
