// The EXPORT menu: the files each export writes and says it wrote, the folder shown afterwards,
// song folders, and exports that cannot be written (no folder, a full disk) saying so and leaving
// nothing behind.

#include "PresetScratch.h"
#include "TestFolders.h"

#include "editor/KitExports.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <regex>

namespace
{
class ExportMenuTest : public PresetScratch
{
protected:
    // Each test builds its own processor with the fixture, so patterns and chain settings never
    // carry over from one test to the next.
    std::unique_ptr<ZumbrelProcessor> processor = std::make_unique<ZumbrelProcessor>();

    // Only the kick plays: four beats of the edited pattern.
    void onlyTheKick()
    {
        // Brace initialisation leaves every velocity at zero; steps 0, 4, 8 and 12 of lane 0 then
        // play, which is why the exports below hold only the full kit and the bass drum.
        zb::Pattern pattern {};
        for (int step = 0; step < 16; step += 4)
            pattern.lanes[0].velocity[(size_t) step] = 100;
        processor->setSlot (processor->patterns().editSlot(), pattern, false);
    }

    juce::StringArray filesIn (const juce::File& folder) const
    {
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (f.getFileName());
        // The sort is case-sensitive, so comparisons with expected lists don't depend on the order
        // the file system lists entries in.
        names.sort (false);
        return names;
    }

    juce::File onlyChild (const juce::File& folder) const
    {
        // Exactly one subfolder is expected; with none, an invalid File comes back instead of
        // reading an empty array, and the EXPECT has already recorded the failure.
        const auto children = folder.findChildFiles (juce::File::findDirectories, false, "*");
        EXPECT_EQ (children.size(), 1) << folder.getFullPathName();
        return children.isEmpty() ? juce::File() : children[0];
    }
};
} // namespace

TEST_F (ExportMenuTest, MenuOffersMidiAndAudio)
{
    juce::StringArray items;
    const auto menu = kitexport::menu();
    // Each item is recorded as "id text", so the check covers both the numbers run takes and the
    // wording.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.add (juce::String (it.getItem().itemID) + " " + it.getItem().text);
    EXPECT_EQ (items, juce::StringArray ("1 MIDI files: every sound + the kit",
                                         "2 Audio files (WAV): every sound + the kit, with the effects"));
    // Item 0 is what a dismissed menu gives: the status is empty and no user folder is created.
    EXPECT_TRUE (kitexport::run (*processor, 0).isEmpty());
    EXPECT_FALSE (user.exists()) << "a dismissed menu writes nothing";
}

TEST_F (ExportMenuTest, EachExportWritesTheFilesItSaysAndShowsTheirFolder)
{
    onlyTheKick();

    const auto midiStatus = kitexport::run (*processor, kitexport::midiItem);
    const auto midi = onlyChild (user.getChildFile ("MIDI"));
    // The status spells the path in capitals with " / " between its parts, ending in the
    // timestamped folder's name.
    EXPECT_EQ (midiStatus, "SAVED IN MUSIC / ZUMBREL / MIDI / " + midi.getFileName().toUpperCase());
    EXPECT_EQ (filesIn (midi), juce::StringArray ("00 Full Kit.mid", "01 BD bass drum.mid"));
    EXPECT_TRUE (std::regex_match (midi.getFileName().toStdString(), std::regex (R"(\d{4}-\d\d-\d\d \d\d\.\d\d\.\d\d)")))
        << midi.getFileName();

    const auto audioStatus = kitexport::run (*processor, kitexport::audioItem);
    const auto audio = onlyChild (user.getChildFile ("Audio"));
    EXPECT_EQ (audioStatus, "SAVED IN MUSIC / ZUMBREL / AUDIO / " + audio.getFileName().toUpperCase());
    EXPECT_EQ (filesIn (audio), juce::StringArray ("00 Full Kit.wav", "01 BD bass drum.wav"));
    // Both folders were shown, in the order they were exported.
    EXPECT_EQ (opened, juce::StringArray (midi.getFullPathName(), audio.getFullPathName()));

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    for (const auto* name : { "00 Full Kit.wav", "01 BD bass drum.wav" })
    {
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (audio.getChildFile (name)));
        ASSERT_NE (reader, nullptr) << name;
        EXPECT_EQ (reader->numChannels, 2u);
        EXPECT_EQ (reader->bitsPerSample, 24u);
        // Four bars of four beats: at 120 BPM and 44.1 kHz that is 16 × 0.5 s × 44100 = 352800
        // frames, with the rate taken from the file.
        EXPECT_EQ (reader->lengthInSamples, (juce::int64) (4 * 4 * 60.0 / processor->exportTempo() * reader->sampleRate)) << name;
        juce::AudioBuffer<float> sound (2, (int) reader->lengthInSamples);
        reader->read (&sound, 0, sound.getNumSamples(), 0, true, true);
        EXPECT_GT (sound.getMagnitude (0, sound.getNumSamples()), 0.1f) << name << " holds the kick";
    }
    // The export leaves nothing behind in the drag-out folder "Zumbrel Audio".
    EXPECT_TRUE (filesIn (zb::dragOutFolder ("Zumbrel Audio")).isEmpty()) << "the rendered files were moved, not copied";
}

TEST_F (ExportMenuTest, SongFoldersNeedTheChainOnWithBoxes)
{
    onlyTheKick();
    processor->setChainOn (true);
    kitexport::run (*processor, kitexport::midiItem);
    // A chain turned on with no boxes is no song, so the folder gets no " Song" suffix.
    EXPECT_FALSE (onlyChild (user.getChildFile ("MIDI")).getFileName().endsWith (" Song")) << "the chain is empty";

    // Deleted so that onlyChild sees just the next export's folder.
    user.getChildFile ("MIDI").deleteRecursively();
    processor->patterns().setChain ({ 0, 0, 0 }, 3);
    processor->setChainOn (true);
    ASSERT_TRUE (processor->inSongMode());
    kitexport::run (*processor, kitexport::midiItem);
    kitexport::run (*processor, kitexport::audioItem);
    EXPECT_TRUE (onlyChild (user.getChildFile ("MIDI")).getFileName().endsWith (" Song"));
    EXPECT_TRUE (onlyChild (user.getChildFile ("Audio")).getFileName().endsWith (" Song"));
}

TEST_F (ExportMenuTest, AnExportThatCannotBeWrittenSaysSoAndLeavesNothing)
{
    onlyTheKick();

    // A full disk: the audio files do not fit.
    {
        // The 4096-byte limit holds only within this block, so the later exports run without it.
        zbtest::FileSizeLimit fullDisk (4096);
        EXPECT_EQ (kitexport::run (*processor, kitexport::audioItem), "COULDN'T WRITE THE AUDIO FOLDER");
    }
    EXPECT_FALSE (user.getChildFile ("Audio").exists()) << "no half export passes for a whole one";

    // No folder can be made where the user's folder should be.
    user.getParentDirectory().createDirectory();
    // A plain file at the user folder's path means no folder can be made there; the parent is
    // created first so that the file itself can be written.
    user.replaceWithText ("a file in the way");
    EXPECT_EQ (kitexport::run (*processor, kitexport::midiItem), "COULDN'T WRITE THE MIDI FOLDER");
    EXPECT_EQ (kitexport::run (*processor, kitexport::audioItem), "COULDN'T WRITE THE AUDIO FOLDER");
    EXPECT_TRUE (opened.isEmpty()) << "nothing is shown";
}

TEST_F (ExportMenuTest, WithoutAFileManagerTheStatusSaysWhereTheFilesAre)
{
    onlyTheKick();
    // With no file manager to show the folder, the status gives desktop::whereIs of the folder
    // instead of the capitalised path.
    desktopCanOpen = false;
    const auto status = kitexport::run (*processor, kitexport::midiItem);
    const auto folder = onlyChild (user.getChildFile ("MIDI"));
    EXPECT_EQ (status, "SAVED IN " + desktop::whereIs (folder));
    EXPECT_TRUE (status.endsWith ("/MIDI/" + folder.getFileName())) << "the path as the file system spells it";
}
