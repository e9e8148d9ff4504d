/*
 * Tests how a folder of audio files becomes a kit and how favourite keys are stored, all inside
 * the scratch folders that KitScratch provides as root and user. matchKitFiles is checked for
 * which files it lists, in what order, and which voice it pairs with each file. loadSampleKit,
 * always on a fresh processor, is checked for which file wins each slot, what it resets and what
 * it keeps, the sample decay it gives long ride samples, and how it reads an optional kit.zbkit
 * file of parameters and names. The favourites tests write the favourites file directly, then read
 * it back through readFavorites, writeFavorites and toggleFavorite.
 */
#include "KitScratch.h"

#include "storage/Favorites.h"
#include "storage/SampleKits.h"

#include <cmath>

namespace
{
using SampleKits = KitScratch;

// Turns each match into "file name=voice" so a whole result, order included, compares in one
// EXPECT_EQ; a file that names no sound shows as "=-1".
juce::StringArray namesOf (const std::vector<zb::KitFileMatch>& matches)
{
    juce::StringArray names;
    for (const auto& m : matches)
        names.add (m.file.getFileName() + "=" + juce::String (m.voice));
    return names;
}
} // namespace

//==============================================================================
TEST_F (SampleKits, MatchingListsTheFolderOwnAudioFilesSortedIgnoringCase)
{
    const auto kit = root.getChildFile ("Kit");
    // Mixed case, a non-audio extension, two names starting with a dot and a file in a subfolder:
    // only the folder's own visible audio files come back, and "BD 2.wav" sorts before "bd.wav"
    // because, once case is ignored, a space comes before a dot.
    for (const auto* name : { "bd.wav", "BD 2.wav", "Kick.aif", "FX.wav", "Snare.WAV", "notes.txt", ".hidden kick.wav",
                              "._BD.wav", "Sub/Clap.wav" })
        writeText (kit.getChildFile (name), "x");
    kit.getChildFile ("Ride.wav").createDirectory(); // a folder with an audio name is no file

    // Files that name no sound stay in the list with -1.
    EXPECT_EQ (namesOf (zb::matchKitFiles (kit)),
               juce::StringArray ({ "BD 2.wav=0", "bd.wav=0", "FX.wav=-1", "Kick.aif=0", "Snare.WAV=1" }));
    // A missing folder and a path to a plain file both give an empty list instead of an error.
    EXPECT_TRUE (zb::matchKitFiles (root.getChildFile ("missing")).empty());
    EXPECT_TRUE (zb::matchKitFiles (kit.getChildFile ("bd.wav")).empty());
}

TEST_F (SampleKits, FirstFileThatLoadsWinsItsSlotAndTheLowestSlotSetsTheType)
{
    // One kit folder per case, with the voice and slot to inspect after loading it.
    struct Case
    {
        std::vector<const char*> files; // a name starting with "!" is written as a broken file
        // What loadSampleKit returns: the number of files that loaded, not the number that
        // matched.
        int loaded;
        int voice, slot;
        // File name expected in that slot; empty when the slot stays empty.
        const char* fileInSlot;
        int type; // the sound's TYPE afterwards, -1 for a sound without one
    };
    // In the first case all three names pair with the kick; "BD 2.wav" sorts first and takes slot
    // 0, so the later two are not counted and loaded is 1. In the Low Conga case the conga lands
    // in slot 1, yet the type is 0 because another file fills a lower slot.
    const Case cases[] {
        { { "bd.wav", "BD 2.wav", "Kick.wav" }, 1, zb::BD, 0, "BD 2.wav", -1 },
        { { "!BD 2.wav", "bd.wav" }, 1, zb::BD, 0, "bd.wav", -1 }, // a file that fails leaves the slot open
        { { "Low Conga.wav", "Low Tom.wav" }, 2, zb::LT, 1, "Low Conga.wav", 0 },
        { { "Cowbell.wav" }, 1, zb::RS, 2, "Cowbell.wav", 2 },
        { { "Shaker.wav", "Tamb 3.wav" }, 2, zb::CY, 1, "Shaker.wav", 1 },
        { { "Sub/Snare.wav", ".hidden kick.wav", "._BD.wav", "FX.wav" }, 0, zb::SD, 0, "", -1 },
        { { "!Snare.wav" }, 0, zb::SD, 0, "", -1 },
    };

    for (const auto& c : cases)
    {
        // &c - cases is the case's index, so each case writes into its own folder and no file from
        // an earlier case can match.
        const auto kit = root.getChildFile ("Kit " + juce::String (&c - cases));
        for (juce::String name : c.files)
            name.startsWithChar ('!') ? writeText (kit.getChildFile (name.substring (1)), "not audio")
                                      : writeWav (kit.getChildFile (name));

        // A fresh processor per case, so no slot or type carries over from the case before.
        ZumbrelProcessor p;
        SCOPED_TRACE (c.files.front());
        EXPECT_EQ (p.loadSampleKit (kit), c.loaded);
        // An empty slot gives an empty path, and so an empty file name, which matches the "" in
        // the table.
        EXPECT_EQ (juce::File (samplePath (p, c.voice, c.slot)).getFileName(), c.fileInSlot);
        // Sounds without a TYPE skip this check.
        if (c.type >= 0)
        {
            EXPECT_EQ (p.currentType (c.voice), c.type);
        }
    }
}

TEST_F (SampleKits, LoadingResetsTheSoundAndSuitsTheSampledSounds)
{
    const auto kit = root.getChildFile ("Kit");
    writeWav (kit.getChildFile ("Kick.wav"));

    ZumbrelProcessor p;
    // Before loading, change sound parameters, a non-sound tempo and effect switch, a sample on CH
    // and a custom snare name, so the test can see which of them the kit load clears.
    p.setParameterValue ("sd_tune", 5.0f);
    p.setParameterValue ("lt_type", 2.0f);
    p.setParameterValue ("tempo", 133.0f);
    p.setParameterValue ("fx_pump_on", 1.0f);
    ASSERT_TRUE (p.loadSample (zb::CH, writeWav (root.getChildFile ("hat.wav")), true, 0));
    p.setCustomName (zb::SD, "Fat");

    // The kit holds only Kick.wav, so only the kick gets a sample.
    ASSERT_EQ (p.loadSampleKit (kit), 1);

    // The old sound is gone ...
    EXPECT_EQ (value (p, "sd_tune"), defaultOf (p, "sd_tune"));
    EXPECT_EQ (value (p, "lt_type"), 0.0f);
    EXPECT_EQ (p.samples().table()[zb::CH][0], nullptr);
    EXPECT_FALSE (p.parameters.state.hasProperty (ZumbrelProcessor::sampleKey (zb::CH, 0)));
    EXPECT_FALSE (p.parameters.state.hasProperty (ZumbrelProcessor::nameKey (zb::SD, 0)));
    EXPECT_EQ (value (p, "ch_source"), 0.0f);
    // ... what is no sound parameter stays ...
    EXPECT_EQ (value (p, "tempo"), 133.0f);
    EXPECT_EQ (value (p, "fx_pump_on"), 1.0f);
    // ... and the sampled sound plays its sample open and clean.
    EXPECT_EQ (value (p, "bd_source"), 1.0f);
    EXPECT_EQ (value (p, "bd_sdecay"), 100.0f);
    // The filter cutoff is compared within 1 Hz.
    EXPECT_NEAR (value (p, "bd_cutoff"), 18000.0f, 1.0f);
    EXPECT_EQ (value (p, "bd_reso"), 0.0f);
    EXPECT_EQ (value (p, "bd_drive"), 15.0f);
    EXPECT_EQ (value (p, "sd_cutoff"), defaultOf (p, "sd_cutoff"));
    // The audio thread is handed the new table.
    EXPECT_EQ (p.pendingSamplesForTesting()[zb::BD][0], p.samples().table()[zb::BD][0]);
    EXPECT_EQ (p.pendingSamplesForTesting()[zb::CH][0], nullptr);
}

TEST_F (SampleKits, LongRideSamplesGetAShorterSampleDecay)
{
    // The derived decay falls as the ride gets longer: 4 s gives 37, 2 s gives 58.7, while 1.2 s
    // and 0.5 s both give 82.5, so below some length it stops rising.
    const struct { double seconds; float sdecay; } cases[] { { 4.0, 37.0f }, { 2.0, 58.7f }, { 1.2, 82.5f }, { 0.5, 82.5f } };
    for (const auto& c : cases)
    {
        const auto kit = root.getChildFile ("Ride " + juce::String (c.seconds));
        // Each ride is written at 22050 Hz.
        writeWav (kit.getChildFile ("Ride.wav"), c.seconds, 22050.0);
        ZumbrelProcessor p;
        ASSERT_EQ (p.loadSampleKit (kit), 1);
        EXPECT_NEAR (value (p, "rd_sdecay"), c.sdecay, 0.05f) << c.seconds << " s";
    }
}

TEST_F (SampleKits, KitFileInTheFolderSetsSoundParametersAndNames)
{
    struct Case
    {
        const char* kitFile;
        float bdTune, sdDecay;
        juce::String bdName;
    };
    // Never loaded, so it supplies the default values that the kit-file cases are compared with.
    ZumbrelProcessor reference;
    const float tuneDefault = defaultOf (reference, "bd_tune"), decayDefault = defaultOf (reference, "sd_decay");
    // A PARAM without a value reads as 0 and is expected to land on this lower end of the sd_decay
    // range.
    const float decayMinimum = reference.parameters.getParameter ("sd_decay")->getNormalisableRange().start;

    // Only the first case changes anything: its root tag has a different case, a lower-case param
    // and an id with different case are skipped, and tempo is ignored because it is not a sound
    // parameter. A foreign root, XML cut short and an empty file all leave the defaults and the
    // name "BASS DRUM".
    const Case cases[] {
        // Lower-case root, ids compared exactly, a value left out reads as 0, foreign ids ignored.
        { R"(<zumbrelkit><PARAM id="bd_tune" value="5"/><param id="BD_TUNE" value="7"/><PARAM id="sd_decay"/>)"
          R"(<PARAM id="tempo" value="200"/><NAME voice="bd" text="My Kick"/></zumbrelkit>)",
          5.0f, decayMinimum, "MY KICK" },
        { R"(<OTHER><PARAM id="bd_tune" value="5"/></OTHER>)", tuneDefault, decayDefault, "BASS DRUM" },
        { R"(<ZUMBRELKIT><PARAM id="bd_tune" value="5"/>)", tuneDefault, decayDefault, "BASS DRUM" },
        { "", tuneDefault, decayDefault, "BASS DRUM" },
    };

    for (const auto& c : cases)
    {
        const auto kit = root.getChildFile ("Kit " + juce::String (&c - cases));
        writeWav (kit.getChildFile ("BD.wav"));
        writeText (kit.getChildFile ("kit.zbkit"), c.kitFile);

        ZumbrelProcessor p;
        SCOPED_TRACE (c.kitFile);
        EXPECT_EQ (p.loadSampleKit (kit), 1) << "the samples load whatever the kit file holds";
        EXPECT_EQ (value (p, "bd_tune"), c.bdTune);
        EXPECT_EQ (value (p, "sd_decay"), c.sdDecay);
        // The tempo in the first kit file must not reach the processor.
        EXPECT_EQ (value (p, "tempo"), value (reference, "tempo"));
        EXPECT_EQ (p.getSoundName (zb::BD, false), c.bdName);
    }
}

//==============================================================================
TEST_F (SampleKits, FavouritesReadInOrderWithoutDuplicates)
{
    // Folder of fuzz input files, supplied by a build macro.
    const juce::String inputs = ZUMBREL_FUZZ_INPUTS_DIR;
    struct Case
    {
        juce::String text; // "@name" reads the named file of the fuzz inputs
        juce::StringArray keys;
    };
    // Duplicates keep only their first position; any root tag and a lower-case favorite element
    // are read; other elements are skipped; a FAVORITE with no key gives an empty key; text cut
    // short or not XML at all gives nothing.
    const Case cases[] {
        { R"(<FAVORITES><FAVORITE key="b"/><FAVORITE key="a"/><FAVORITE key="b"/></FAVORITES>)", { "b", "a" } },
        { R"(<ANYTHING><favorite key="a"/><OTHER key="x"/><FAVORITE/></ANYTHING>)", { "a", "" } },
        { R"(<FAVORITES><FAVORITE key="a"/>)", {} },
        { "not xml at all", {} },
        { "@juce705_xml_hang.bin", {} },
        { "@juce705_xml_invalid_utf8.bin", {} },
    };

    // Checked before any case has written the file.
    EXPECT_TRUE (zb::readFavorites().isEmpty()) << "no file yet";
    for (const auto& c : cases)
    {
        // Each case starts with no favourites file, so a case that writes nothing cannot read the
        // previous case's keys.
        zb::favoritesFile().deleteFile();
        if (c.text.startsWithChar ('@'))
            juce::File (inputs).getChildFile (c.text.substring (1)).copyFileTo (zb::favoritesFile());
        else
            writeText (zb::favoritesFile(), c.text);
        EXPECT_EQ (zb::readFavorites(), c.keys) << c.text;
    }
}

TEST_F (SampleKits, FavouritesAreWrittenWholeAndToggledBothWays)
{
    // The user folder does not exist yet when writeFavorites first runs.
    ASSERT_FALSE (user.exists());
    zb::writeFavorites ({ "kit:Dusty", "factory:Deep Velvet" });
    const auto text = zb::favoritesFile().loadFileAsString();
    // The file opens with an XML declaration followed by CRLF.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    EXPECT_TRUE (text.contains ("<FAVORITE key=\"kit:Dusty\"/>")) << text;
    EXPECT_EQ (zb::readFavorites(), juce::StringArray ({ "kit:Dusty", "factory:Deep Velvet" }));

    // A file with the key twice: the first toggle takes every copy out, the second adds it back at the end.
    writeText (zb::favoritesFile(),
               R"(<FAVORITES><FAVORITE key="a"/><FAVORITE key="b"/><FAVORITE key="a"/><FAVORITE key="c"/></FAVORITES>)");
    ZumbrelProcessor p;
    p.toggleFavorite ("a");
    EXPECT_EQ (zb::readFavorites(), juce::StringArray ({ "b", "c" }));
    p.toggleFavorite ("a");
    EXPECT_EQ (zb::readFavorites(), juce::StringArray ({ "b", "c", "a" }));
    // "A" differs from "a" only in case, so it is added as a new key.
    p.toggleFavorite ("A");
    EXPECT_EQ (zb::readFavorites(), juce::StringArray ({ "b", "c", "a", "A" })) << "keys are compared exactly";
}
