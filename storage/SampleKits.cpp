#include "storage/SampleKits.h"

#include "sound/SampleDecoder.h"
#include "sound/SoundNaming.h"

#include <algorithm>

namespace zb
{
namespace
{
// Names beginning with "." are hidden files and the "._" companions that copies from other
// systems leave beside every file. The name is looked at before the disk is asked.
bool hasKitAudioName (const juce::File& file)
{
    return ! file.getFileName().startsWithChar ('.') && file.hasFileExtension (sampleFileExtensions);
}

bool isKitAudioFile (const juce::File& file)
{
    return hasKitAudioName (file) && file.existsAsFile();
}

juce::Array<juce::File> kitAudioFiles (const juce::File& folder)
{
    juce::Array<juce::File> files;
    if (! folder.isDirectory())
        return files;

    auto found = folder.findChildFiles (juce::File::findFiles, false, "*");
    std::stable_sort (found.begin(), found.end(), [] (const juce::File& a, const juce::File& b) {
        return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0;
    });

    for (const auto& file : found)
        if (isKitAudioFile (file))
            files.add (file);
    return files;
}
} // namespace

std::vector<KitFileMatch> matchKitFiles (const juce::File& folder)
{
    std::vector<KitFileMatch> matches;
    for (const auto& file : kitAudioFiles (folder))
        matches.push_back ({ voiceForSampleName (file.getFileName()), file });
    return matches;
}

bool folderHasKitSamples (const juce::File& folder)
{
    if (! folder.isDirectory())
        return false;

    // Listing every kit of the disk must stay quick, so this neither sorts nor names every file, and
    // asks the disk nothing more: the iterator lists files only.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        if (hasKitAudioName (entry.getFile()) && voiceForSampleName (entry.getFile().getFileName()) >= 0)
            return true;
    return false;
}
} // namespace zb
