/*
 * Turns the list of paths in a drop into processor actions plus a status line. drop looks at the
 * first path and picks one route. A folder loads as a sample kit and is recorded as the current
 * preset; several paths are sorted to sounds by file name; a kit file loads through the preset
 * loader. A single audio file goes to a sound chosen from the pointer, its name or the selection.
 * Each route returns an Outcome, and only the single-sample route names a sound to select.
 */
#include "editor/SampleDrops.h"

#include "engine/core/VoiceTypes.h"
#include "engine/plugin/ZumbrelProcessor.h"
#include "sound/SampleDecoder.h"
#include "sound/SoundNaming.h"
#include "sound/TextCase.h"
#include "storage/Folders.h"
#include "storage/Presets.h"
#include "storage/SampleKits.h"

namespace drops
{
namespace
{
juce::String capitals (const juce::String& text) { return zb::upperCase (text); }

juce::String couldNotRead (const juce::File& file) { return "COULDN'T READ " + capitals (file.getFileName()); }

// Compares the folder's parent path with `parent` without regard to case; an empty parent path
// never matches, so a kits folder that resolves to nothing lists no folder.
bool directlyIn (const juce::File& folder, const juce::File& parent)
{
    return parent.getFullPathName().isNotEmpty()
           && folder.getParentDirectory().getFullPathName().equalsIgnoreCase (parent.getFullPathName());
}

// Loading a kit starts from a reset sound, so it must not start unless something will load: a
// folder whose named files are all broken or silent would otherwise wipe the user's kit for nothing.
bool anyKitSampleDecodes (ZumbrelProcessor& processor, const juce::File& folder)
{
    // Matches with no voice (voice < 0) are skipped, and the first file that decodes ends the
    // search.
    for (const auto& match : zb::matchKitFiles (folder))
        if (match.voice >= 0 && zb::decodeSampleFile (processor.samples().formats(), match.file) != nullptr)
            return true;
    return false;
}

Outcome dropFolder (ZumbrelProcessor& processor, const juce::File& folder)
{
    // folderHasKitSamples is tested first, so the decoding check only runs on folders that have
    // named files at all.
    if (! zb::folderHasKitSamples (folder) || ! anyKitSampleDecodes (processor, folder))
        return { noKitSamplesText };

    const int loaded = processor.loadSampleKit (folder);
    // A folder sitting directly in the user's or the factory kits folder is keyed by its name
    // alone under the kit prefix; any other folder is keyed by its full path under the folder
    // prefix. For example, ".../Kits/Dusty" gives kitKeyPrefix + "Dusty".
    const bool listed = directlyIn (folder, zb::kitsFolder()) || directlyIn (folder, zb::factoryKitsFolder());
    const auto key = listed ? zb::kitKeyPrefix + folder.getFileName() : zb::folderKeyPrefix + folder.getFullPathName();
    // The current preset is recorded before the loaded count is checked, so it is set even when
    // the status reports that no samples loaded.
    processor.setCurrentPreset (key, folder.getFileName(), zb::sampleKitsCategory);

    if (loaded < 1)
        return { noKitSamplesText };
    return { capitals (folder.getFileName()) + ": " + juce::String (loaded) + " SOUNDS FROM SAMPLES" };
}

// A kit file is loaded as a preset of the user's is, under the same kind of key.
Outcome dropKitFile (ZumbrelProcessor& processor, const juce::File& file)
{
    const auto entry = zb::userPresetEntry (file);
    if (! processor.loadPreset (entry))
        return { couldNotRead (file) };
    return { capitals (entry.name) + ": KIT LOADED" };
}

Outcome dropSample (ZumbrelProcessor& processor, const juce::File& file, int soundUnderPointer, int selectedSound)
{
    // Tried in order: the sound under the pointer, then the sound the file name names, then the
    // selected sound; each negative answer falls through to the next, and the result is clamped.
    int sound = soundUnderPointer;
    if (sound < 0)
        sound = zb::voiceForSampleName (file.getFileName());
    if (sound < 0)
        sound = selectedSound;
    sound = zb::clampSound (sound);

    // A conga dropped on a tom goes onto the tom's conga slot and switches the tom to it.
    const auto named = zb::sampleSlotForName (file.getFileName());
    // A named slot is used only when the sound has voice types and the slot is 1 or above;
    // otherwise -1 is passed on. For example, a name giving slot 2 on a typed sound loads into
    // slot 2 and then switches the sound to kind 2.
    const int slot = zb::hasVoiceType (sound) && named.slot >= 1 ? named.slot : -1;

    if (! processor.loadSample (sound, file, true, slot))
        return { couldNotRead (file) };
    // The kind is switched only after the load succeeds, so a file that cannot be read leaves the
    // sound's type alone.
    if (slot >= 0)
        processor.setVoiceKind (sound, slot);
    return { capitals (file.getFileName()) + " ON THE " + zb::info (sound).name, sound };
}

Outcome dropSamples (ZumbrelProcessor& processor, const juce::StringArray& paths)
{
    int matched = 0;
    for (const auto& path : paths)
    {
        // Relative paths are skipped but still counted in the total: three paths with one relative
        // and one matched read "1 OF 3".
        if (! juce::File::isAbsolutePath (path))
            continue;
        const juce::File file (path);
        const auto target = zb::sampleSlotForName (file.getFileName());
        // Unlike a single drop, a file whose name names no voice gets no fallback to the pointer
        // or the selection; it is simply not counted.
        if (target.voice >= 0 && processor.loadSample (target.voice, file, true, target.slot))
            ++matched;
    }
    return { juce::String (matched) + " OF " + juce::String (paths.size()) + " SAMPLES MATCHED TO A SOUND BY NAME" };
}
} // namespace

bool isSampleFile (const juce::File& file) { return file.hasFileExtension (zb::sampleFileExtensions); }
bool isKitFile (const juce::File& file) { return file.hasFileExtension ("zbkit"); }

// A relative path or a missing file is skipped rather than refusing the whole drag; one acceptable
// entry is enough.
bool accepts (const juce::StringArray& paths)
{
    for (const auto& path : paths)
    {
        if (! juce::File::isAbsolutePath (path))
            continue;
        const juce::File file (path);
        if (file.isDirectory() || (file.existsAsFile() && (isSampleFile (file) || isKitFile (file))))
            return true;
    }
    return false;
}

bool isSingleSample (const juce::StringArray& paths)
{
    if (paths.size() != 1 || ! juce::File::isAbsolutePath (paths[0]))
        return false;
    const juce::File file (paths[0]);
    return file.existsAsFile() && isSampleFile (file);
}

Outcome drop (ZumbrelProcessor& processor, const juce::StringArray& paths, int soundUnderPointer, int selectedSound)
{
    // An empty Outcome means an empty status and no selection change. Only the first path is
    // checked here, because it alone decides the route.
    if (paths.isEmpty() || ! juce::File::isAbsolutePath (paths[0]))
        return {};

    const juce::File first (paths[0]);
    // A folder in first place wins even when other paths follow, and those other paths are
    // ignored.
    if (first.isDirectory())
        return dropFolder (processor, first);
    // Every path of a multi-path drop goes to the name sorting, so a kit file among them is not
    // loaded as a kit.
    if (paths.size() > 1)
        return dropSamples (processor, paths);
    if (isKitFile (first))
        return dropKitFile (processor, first);
    return dropSample (processor, first, soundUnderPointer, selectedSound);
}
} // namespace drops
