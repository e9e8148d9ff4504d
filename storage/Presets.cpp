/*
 * Builds the preset list and works out what a preset would sound like without loading it.
 * listPresets adds the factory synth kits, then the sample-kit folders of both "Kits" folders,
 * then the kit files in the "Presets" folder. describePreset first gathers a PresetContents from
 * the entry's source: factory values, a folder's matched sample files plus its kit file, or a kit
 * file. From that it derives each sound's shown name and sample flag and the effects that would be
 * on, falling back to defaults where a value is absent.
 */
#include "storage/Presets.h"

#include "sound/SoundNaming.h"
#include "engine/core/VoiceTypes.h"
#include "sound/TextCase.h"
#include "storage/Folders.h"
#include "storage/KitFile.h"
#include "storage/SampleKits.h"

#include <algorithm>
#include <map>
#include <set>

namespace zb
{
namespace
{
bool byPathIgnoringCase (const juce::File& a, const juce::File& b)
{
    return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0;
}

// The pack a kit folder's own kit file files it under, or empty.
juce::String packOfKitFolder (const juce::File& folder)
{
    const auto kit = readKitFile (folder.getChildFile (kitFileInFolder));
    // A missing or unreadable kit file, or one without "pack", gives empty, and the caller then
    // falls back to the place's default pack.
    return kit != nullptr ? upperCase (kit->getStringAttribute ("pack").trim()) : juce::String();
}

void addSampleKits (std::vector<PresetEntry>& list)
{
    std::vector<PresetEntry> kits;
    juce::StringArray takenNames;

    // The user's folder is searched first, so a user kit folder hides a factory folder of the same
    // name; takenNames compares names ignoring case.
    const std::pair<juce::File, const char*> places[] { { kitsFolder(), myKitsPack }, { factoryKitsFolder(), ownPack } };
    for (const auto& [place, defaultPack] : places)
    {
        if (! place.isDirectory())
            continue;

        // Sorted only so that two folders whose names differ in case alone resolve the same way
        // on every run; the list's own order is set by the sort below.
        auto folders = place.findChildFiles (juce::File::findDirectories, false, "*");
        std::sort (folders.begin(), folders.end(), byPathIgnoringCase);

        for (const auto& folder : folders)
        {
            const auto name = folder.getFileName();
            // A folder with no kit samples is skipped before its name is taken, so it cannot hide
            // a factory folder of that name.
            if (takenNames.contains (name, true) || ! folderHasKitSamples (folder))
                continue;
            takenNames.add (name);

            auto pack = packOfKitFolder (folder);
            if (pack.isEmpty())
                pack = defaultPack;
            kits.push_back ({ kitKeyPrefix + name, name, sampleKitsCategory, folder, pack });
        }
    }

    // "MY KITS" comes first, then the other packs, then names within a pack. Both compare
    // naturally and ignore case, so "Kit 2" sorts before "Kit 10".
    std::stable_sort (kits.begin(), kits.end(), [] (const PresetEntry& a, const PresetEntry& b) {
        const bool aMine = a.pack == myKitsPack, bMine = b.pack == myKitsPack;
        if (aMine != bMine)
            return aMine;
        if (const int byPack = a.pack.compareNatural (b.pack, false); byPack != 0)
            return byPack < 0;
        return a.name.compareNatural (b.name, false) < 0;
    });
    list.insert (list.end(), kits.begin(), kits.end());
}

void addUserPresets (std::vector<PresetEntry>& list)
{
    const auto folder = presetsFolder();
    if (! folder.isDirectory())
        return;

    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.zbkit");
    std::stable_sort (files.begin(), files.end(), byPathIgnoringCase);
    for (const auto& file : files)
        list.push_back (userPresetEntry (file));
}

//==============================================================================
// What a preset holds, gathered from wherever it lives.
struct PresetContents
{
    std::map<juce::String, double> values;
    // Indexed by sound, then by TYPE slot 0..2.
    std::array<std::array<juce::String, 3>, numSounds> samples;  // paths, empty for none
    std::array<std::array<juce::String, 3>, numSounds> names;    // custom names, capitals
};

constexpr int maxCustomNameLength = 24;

// The sound whose prefix matches exactly (with case), or -1 when none does.
int soundOfPrefix (const juce::String& prefix)
{
    for (int v = 0; v < numSounds; ++v)
        if (prefix == infos[(size_t) v].prefix)
            return v;
    return -1;
}

// Copies a kit file's PARAM values (a later duplicate id wins) and its non-empty custom names.
// SAMPLE paths are copied only when withSamples is true, because a sample-kit folder takes its
// samples from the folder's files instead. A path that names no absolute place becomes an empty
// string, which reads as no sample.
void takeKitFile (const juce::XmlElement& kit, PresetContents& contents, bool withSamples)
{
    for (const auto* element : kit.getChildIterator())
    {
        const auto tag = element->getTagName();
        if (tag.equalsIgnoreCase ("PARAM"))
        {
            contents.values[element->getStringAttribute ("id")] = kitValue (*element);
            continue;
        }

        const bool isName = tag.equalsIgnoreCase ("NAME");
        if (! isName && ! (withSamples && tag.equalsIgnoreCase ("SAMPLE")))
            continue;

        const int sound = soundOfPrefix (element->getStringAttribute ("voice"));
        if (sound < 0)
            continue;
        const int slot = kitSlot (*element);

        if (isName)
        {
            const auto text = element->getStringAttribute ("text");
            if (text.isNotEmpty())
                contents.names[(size_t) sound][(size_t) slot] = upperCase (text.substring (0, maxCustomNameLength));
        }
        else
        {
            // Loading puts the sample of a sound without a TYPE into its only slot; so does this.
            const auto file = kitSampleFile (element->getStringAttribute ("path"));
            contents.samples[(size_t) sound][(size_t) (hasVoiceType (sound) ? slot : 0)] = file.getFullPathName();
        }
    }
}

// An unknown factory name gives empty contents. For a kit folder, the first matched file per slot
// wins, as in loadSampleKit. Any other key reads entry.file as a kit file, and a folder or an
// unreadable file gives empty contents.
PresetContents gatherContents (const PresetEntry& entry)
{
    PresetContents contents;
    if (entry.key.startsWith (factoryKeyPrefix))
    {
        for (const auto& kit : factoryKits())
            if (kit.name == entry.name)
            {
                for (const auto& [id, value] : kit.values)
                    contents.values[id] = value;
                break;
            }
    }
    else if (entry.key.startsWith (kitKeyPrefix))
    {
        for (const auto& match : matchKitFiles (entry.file))
        {
            const auto slot = sampleSlotForName (match.file.getFileName());
            if (slot.voice < 0)
                continue;
            auto& path = contents.samples[(size_t) slot.voice][(size_t) slot.slot];
            if (path.isEmpty())
                path = match.file.getFullPathName();
        }
        if (const auto kit = readKitFile (entry.file.getChildFile (kitFileInFolder)))
            takeKitFile (*kit, contents, false);
    }
    else if (const auto kit = readKitFile (entry.file))
    {
        takeKitFile (*kit, contents, true);
    }
    return contents;
}

// Points into contents; null when the id is absent.
const double* valueOf (const PresetContents& contents, const juce::String& id)
{
    const auto found = contents.values.find (id);
    return found != contents.values.end() ? &found->second : nullptr;
}

// A value counts as on above 0.5, so 1.0 is on and 0.0 is off.
bool isOn (const PresetContents& contents, const char* id, bool whenAbsent)
{
    const auto* value = valueOf (contents, id);
    return value != nullptr ? *value > 0.5 : whenAbsent;
}

PresetInfo::Sound describeSound (const PresetContents& contents, int sound, bool sampleKit)
{
    const auto prefix = juce::String (infos[(size_t) sound].prefix) + "_";
    const auto& paths = contents.samples[(size_t) sound];

    int type = 0;
    if (hasVoiceType (sound))
    {
        // The loop runs downward and ends on the lowest filled slot: samples in slots 1 and 2 give
        // type 1. A "type" value then overrides this, so 1.6 gives 2.
        if (sampleKit)
            for (int slot = 2; slot >= 0; --slot)
                if (paths[(size_t) slot].isNotEmpty())
                    type = slot;
        if (const auto* value = valueOf (contents, prefix + "type"))
            type = juce::roundToInt (juce::jlimit (0.0, 2.0, *value));
    }

    PresetInfo::Sound result;
    const auto& path = paths[(size_t) type];
    if (path.isNotEmpty())
    {
        const auto* source = valueOf (contents, prefix + "source");
        // The sound plays a sample only when its chosen slot has a path. Then "source" decides,
        // and when "source" is absent a sample kit counts as sampled and anything else does not.
        result.sample = source != nullptr ? *source > 0.5 : sampleKit;
    }

    result.name = contents.names[(size_t) sound][(size_t) type];
    if (result.name.isEmpty() && result.sample)
    {
        const auto fileName = juce::File (path).getFileName();
        result.name = percussionName (fileName).name;
        // A file whose name already maps to this very sound and slot says nothing beyond the
        // generic typed name, so it is left to the fallback below.
        if (result.name.isEmpty() && sampleSlotForName (fileName) != SampleSlot { sound, type })
            result.name = nameFromFile (fileName);
    }
    if (result.name.isEmpty())
        result.name = typedName (sound, type).name;
    return result;
}
} // namespace

std::vector<PresetEntry> listPresets()
{
    std::vector<PresetEntry> list;
    for (const auto& kit : factoryKits())
        list.push_back ({ factoryKeyPrefix + kit.name, kit.name, synthKitsCategory, {}, ownPack });
    addSampleKits (list);
    addUserPresets (list);
    return list;
}

PresetInfo describePreset (const PresetEntry& entry)
{
    const auto contents = gatherContents (entry);
    // Only "kit:" entries count as sample kits, which changes the default type and the sample
    // flag.
    const bool sampleKit = entry.key.startsWith (kitKeyPrefix);

    PresetInfo info;
    for (int sound = 0; sound < numSounds; ++sound)
        info.sounds[(size_t) sound] = describeSound (contents, sound, sampleKit);

    // An absent drive switch counts as on; absent crush, echo and space switches count as off.
    if (isOn (contents, "fx_drive_on", true))
        info.effects.add ("DRIVE");
    if (isOn (contents, "fx_crush_on", false))
        info.effects.add ("CRUSH");
    if (isOn (contents, "fx_echo_on", false))
    {
        static const char* const times[] { "1/16", "1/8T", "1/8", "3/16", "1/4", "3/8", "1/2" };
        const auto* time = valueOf (contents, "fx_echo_time");
        // The time is clamped to 0..6 and rounded to an index, so 4.4 gives "1/4" and 9 gives
        // "1/2". An absent time gives index 3, "3/16".
        const int n = time != nullptr ? juce::roundToInt (juce::jlimit (0.0, 6.0, *time)) : 3;
        info.effects.add (juce::String ("ECHO ") + times[n]);
    }
    if (isOn (contents, "fx_space_on", false))
        info.effects.add ("SPACE");
    return info;
}
PresetEntry userPresetEntry (const juce::File& kitFile)
{
    return { userKeyPrefix + kitFile.getFileName(), kitFile.getFileNameWithoutExtension(), myPresetsCategory, kitFile, {} };
}
} // namespace zb
