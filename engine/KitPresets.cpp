/*
 * Applies and saves kits of sound settings. Every load first resets the kit's parameters and
 * samples. It then sets values from a factory list, from a folder of sample files with an optional
 * kit file, or from a saved kit XML, and records the preset's key, name and category in the state
 * tree. Only ids from soundParameterIds are read from or written to kit files, so other settings
 * survive a change of kit. Changing the current preset or the favourites ends in the onChange
 * callback.
 */
#include "engine/KitPresets.h"
#include "engine/ParameterTable.h"
#include "engine/StateKeys.h"
#include "sound/SoundNaming.h"
#include "engine/core/VoiceTypes.h"
#include "storage/AtomicFile.h"
#include "storage/Favorites.h"
#include "storage/FileNames.h"
#include "storage/Folders.h"
#include "storage/KitFile.h"
#include "storage/SampleKits.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace zb
{
namespace
{
// Built once from soundParameterIds and used to test membership while kit files are read.
const std::unordered_set<juce::String>& soundParameterSet()
{
    static const std::unordered_set<juce::String> ids = [] {
        const auto list = KitPresets::soundParameterIds();
        return std::unordered_set<juce::String> (list.begin(), list.end());
    }();
    return ids;
}

// A ride sample rings for as long as its file does; the longer the file, the more the sample decay
// shortens it, so a long ride does not wash over the groove. 0.9 s or shorter keeps 82.5 %.
float rideSampleDecay (const SampleData& sample)
{
    // The callers check that the rate is above zero and the length is at least one. A 2.7 s ride
    // gives (0.9 / 2.7)^(2/3) ≈ 0.48, so the sample decay becomes about 48.
    const double seconds = sample.length() / sample.sampleRate;
    return (float) (std::min (std::pow (0.9 / seconds, 2.0 / 3.0), 0.825) * 100.0);
}
} // namespace

KitPresets::KitPresets (juce::ValueTree& stateTree, ParameterControl& parameterControl, SampleBank& sampleBank, SoundNames& soundNames,
                        std::function<void()> changed)
    : state (stateTree), parameters (parameterControl), samples (sampleBank), names (soundNames), onChange (std::move (changed))
{
}

// Holds the per-sound ids for all sounds, then each sound's type (only for sounds that have one)
// and its later ids, then the effects, and saving writes them in this order. No PUMP id is in the
// list, so kit loads leave PUMP as it is.
juce::StringArray KitPresets::soundParameterIds()
{
    static const char* const perSound[] { "tune", "decay", "level", "tone", "cutoff", "reso", "drive", "pan",
                                          "plfo", "flfo", "lforate", "lfoshape", "source", "sdecay", "sstart" };
    static const char* const perSoundLater[] { "echo", "space", "pitchenv", "pitchtime", "attack", "reverse", "layer" };
    static const char* const effects[] { "fx_drive_on", "fx_drive_amount", "fx_drive_tone",
                                         "fx_crush_on", "fx_crush_bits", "fx_crush_rate", "fx_crush_mix",
                                         "fx_echo_on", "fx_echo_time", "fx_echo_feedback", "fx_echo_amount",
                                         "fx_space_on", "fx_space_size", "fx_space_tone", "fx_space_amount" };

    juce::StringArray ids;
    for (int sound = 0; sound < numSounds; ++sound)
        for (const auto* suffix : perSound)
            ids.add (voiceParameterId (sound, suffix));
    for (int sound = 0; sound < numSounds; ++sound)
    {
        if (hasVoiceType (sound))
            ids.add (voiceParameterId (sound, "type"));
        for (const auto* suffix : perSoundLater)
            ids.add (voiceParameterId (sound, suffix));
    }
    for (const auto* id : effects)
        ids.add (id);
    return ids;
}

// Resets only the kit's parameters, drops every sample and hands the emptied table to the audio
// thread.
void KitPresets::resetSound()
{
    for (const auto& id : soundParameterIds())
        parameters.resetToDefault (id);

    samples.clearAll();
    samples.pushToAudio();
}

// Returns the number of samples loaded. When that is 0, loadPreset reports failure, but the sound
// has already been reset by then.
int KitPresets::loadSampleKit (juce::File folder)
{
    resetSound();

    // The first file in sorted order that loads wins its slot; one that fails leaves it open.
    std::array<std::array<bool, 3>, numSounds> filled {};
    int loaded = 0;
    for (const auto& match : matchKitFiles (folder))
    {
        const auto target = sampleSlotForName (match.file.getFileName());
        // A file name that maps to no sound, or to a slot already filled, is skipped.
        if (target.voice < 0 || filled[(size_t) target.voice][(size_t) target.slot])
            continue;
        if (samples.loadSample (target.voice, match.file, true, target.slot))
        {
            filled[(size_t) target.voice][(size_t) target.slot] = true;
            ++loaded;
        }
    }

    // A sound with a type switches to the lowest slot that received a sample.
    for (int voice = 0; voice < numSounds; ++voice)
    {
        if (! hasVoiceType (voice))
            continue;
        const auto& loadedSlots = filled[(size_t) voice];
        for (int slot = 0; slot < 3; ++slot)
            if (loadedSlots[(size_t) slot])
            {
                samples.setVoiceKind (voice, slot);
                break;
            }
    }

    // Samples are finished sounds: the circuit's filter and drive settings would colour them.
    for (int voice = 0; voice < numSounds; ++voice)
    {
        if (! samples.holdsAny (voice))
            continue;
        parameters.setValue (voiceParameterId (voice, "cutoff"), 18000.0f);
        parameters.setValue (voiceParameterId (voice, "reso"), 0.0f);
        parameters.setValue (voiceParameterId (voice, "drive"), 15.0f);
    }

    // Only slot 0 of the ride is considered. The rate and length checks keep the division in
    // rideSampleDecay finite.
    if (const auto& ride = samples.table()[(size_t) RD][0]; ride != nullptr && ride->sampleRate > 0.0 && ride->length() >= 1)
        parameters.setValue (voiceParameterId (RD, "sdecay"), rideSampleDecay (*ride));

    // The folder's kit file is applied last, so its values override the sample defaults set above.
    if (const auto kit = readKitFile (folder.getChildFile (kitFileInFolder)))
    {
        for (const auto* element : kit->getChildIterator())
        {
            const auto id = element->getStringAttribute ("id");
            if (element->getTagName().equalsIgnoreCase ("PARAM") && soundParameterSet().count (id) > 0)
                parameters.setValue (id, (float) kitValue (*element));
        }
        names.applyNames (*kit);
    }
    return loaded;
}

// Chooses what to load by the key's prefix: a factory kit, a sample kit folder, or otherwise a kit
// file. A factory name that is not found, or an unreadable kit file, fails before anything is
// reset. A sample folder that loads nothing fails after the reset, and a failure leaves the
// recorded preset key unchanged.
bool KitPresets::loadPreset (PresetEntry entry)
{
    if (entry.key.startsWith (factoryKeyPrefix))
    {
        const auto& kits = factoryKits();
        const auto kit = std::find_if (kits.begin(), kits.end(), [&] (const FactoryKit& k) { return k.name == entry.name; });
        if (kit == kits.end())
            return false;

        resetSound();
        // Factory values are set as listed, without the kit-id filter.
        for (const auto& [id, value] : kit->values)
            parameters.setValue (id, value);
        setCurrentPreset (entry.key, entry.name, entry.category);
        return true;
    }

    if (entry.key.startsWith (kitKeyPrefix))
    {
        if (loadSampleKit (entry.file) <= 0)
            return false;
        setCurrentPreset (entry.key, entry.name, entry.category);
        return true;
    }

    const auto kit = readKitFile (entry.file);
    if (kit == nullptr)
        return false;

    resetSound();
    for (const auto* element : kit->getChildIterator())
    {
        const auto id = element->getStringAttribute ("id");
        if (element->getTagName().equalsIgnoreCase ("PARAM") && soundParameterSet().count (id) > 0)
            parameters.setValue (id, (float) kitValue (*element));
    }

    // A sample that cannot be read leaves its slot empty; the rest of the preset still loads.
    for (const auto* element : kit->getChildIterator())
    {
        if (! element->getTagName().equalsIgnoreCase ("SAMPLE"))
            continue;
        const auto voice = element->getStringAttribute ("voice");
        // A voice attribute that matches no sound's prefix loads nothing.
        for (int sound = 0; sound < numSounds; ++sound)
            if (voice == infos[(size_t) sound].prefix)
                samples.loadSample (sound, kitSampleFile (element->getStringAttribute ("path")), false, kitSlot (*element));
    }

    names.applyNames (*kit);
    setCurrentPreset (entry.key, entry.name, entry.category);
    return true;
}

bool KitPresets::savePreset (juce::String name)
{
    // The name is trimmed and fitted into a legal file name; an empty result fails before anything
    // is written.
    const auto legalName = zb::fittingFileName (name.trim(), ".zbkit");
    if (legalName.isEmpty())
        return false;

    juce::XmlElement root (kitRootTag);
    root.setAttribute ("version", 1);
    root.setAttribute ("name", legalName);

    for (const auto& id : soundParameterIds())
        if (const auto* value = parameters.rawValue (id))
        {
            auto* param = root.createNewChildElement ("PARAM");
            param->setAttribute ("id", id);
            param->setAttribute ("value", decimalText (value->load()));
        }

    for (int voice = 0; voice < numSounds; ++voice)
        for (int slot = 0; slot < 3; ++slot)
        {
            const auto& sample = samples.table()[(size_t) voice][(size_t) slot];
            if (sample == nullptr || sample->path.isEmpty())
                continue;
            auto* element = root.createNewChildElement ("SAMPLE");
            element->setAttribute ("voice", infos[(size_t) voice].prefix);
            element->setAttribute ("kind", slot);
            element->setAttribute ("path", kitSamplePath (juce::File (sample->path)));
        }

    for (int voice = 0; voice < numSounds; ++voice)
        for (int slot = 0; slot < 3; ++slot)
        {
            // Only names the state holds as non-empty are saved.
            const auto text = state[keys::nameKey (voice, slot)].toString();
            if (text.isEmpty())
                continue;
            auto* element = root.createNewChildElement ("NAME");
            element->setAttribute ("voice", infos[(size_t) voice].prefix);
            element->setAttribute ("kind", slot);
            element->setAttribute ("text", text);
        }

    const auto folder = presetsFolder();
    folder.createDirectory();
    const auto file = zb::childFileNamed (folder, legalName + ".zbkit");
    // The file is written whole, so a failed save records no new current preset.
    if (! zb::writeXmlWhole (root, file))
        return false;

    setCurrentPreset (userKeyPrefix + file.getFileName(), legalName, myPresetsCategory);
    return true;
}

void KitPresets::stepPreset (int delta)
{
    const auto list = listPresets();
    const auto size = (std::int64_t) list.size();
    if (size == 0)
        return;

    const auto key = getPresetKey();
    // A key that is not in the list counts as index 0.
    std::int64_t current = 0;
    for (std::int64_t i = 0; i < size; ++i)
        if (list[(size_t) i].key == key)
            current = i;

    // Entries that fail to load are skipped in the direction of travel, for one lap at most.
    const auto step = (std::int64_t) delta % size;
    for (std::int64_t tries = 0; tries < size; ++tries)
    {
        current = ((current + step) % size + size) % size;
        if (loadPreset (list[(size_t) current]) || step == 0)
            return;
    }
}

void KitPresets::toggleFavorite (juce::String key)
{
    // Reads the favourites, flips the membership of the key, writes them back and notifies.
    auto favourites = readFavorites();
    if (favourites.contains (key))
        favourites.removeString (key);
    else
        favourites.add (key);
    writeFavorites (favourites);
    onChange();
}

void KitPresets::setCurrentPreset (juce::String key, juce::String name, juce::String category)
{
    state.setProperty (keys::presetKey, key, nullptr);
    state.setProperty (keys::presetName, name, nullptr);
    state.setProperty (keys::presetCategory, category, nullptr);
    onChange();
}

juce::String KitPresets::getPresetKey() const
{
    // Falls back to defaultPresetKey when no key has been stored.
    return state.hasProperty (keys::presetKey) ? state[keys::presetKey].toString() : juce::String (defaultPresetKey);
}

void KitPresets::notePresetRenamed (juce::String oldKey, PresetEntry newEntry)
{
    // Keeps the current preset pointing at the renamed entry; a rename of any other preset changes
    // nothing here.
    if (getPresetKey() == oldKey)
        setCurrentPreset (newEntry.key, newEntry.name, newEntry.category);
}
} // namespace zb
