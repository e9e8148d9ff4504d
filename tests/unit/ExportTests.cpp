/*
 * Exercises the processor's own export calls: audio file names, WAV files compared sample by
 * sample with renderAudio, MIDI files read back by the external midicsv program, and what happens
 * on a full disk, a folder blocked by a file, and a folder owned by another user. Each test builds
 * an Exporting, which prepares a processor at 48 kHz and 120 BPM with its folders and drag-out
 * folder redirected. readWithMidicsv turns midicsv's output into a MidiContent, and the tests
 * compare its notes with sets built by addNote. Tests that need midicsv skip when it is not found
 * on PATH.
 */
#include <gtest/gtest.h>

#include "engine/plugin/ZumbrelProcessor.h"
#include "TestFolders.h"

#include <regex>
#include <set>
#include <tuple>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// At 120 BPM one sixteenth lasts 0.125 s, which is 6000 samples at this rate.
constexpr double rate = 48000.0;

struct Exporting
{
    Exporting()
    {
        p.prepareToPlay (rate, 512);
        p.setParameterValue ("tempo", 120.0f);
    }

    // The bar count lives in the state tree as "exportBars", not in a parameter.
    void setBars (int bars) { p.parameters.state.setProperty ("exportBars", bars, nullptr); }

    // Entries past the given boxes stay zero, and the length passed to setChain marks how many
    // count; turning the chain on afterwards makes the processor play them as a song.
    void setSong (std::vector<int> boxes)
    {
        zb::PatternStore::ChainEntries chain {};
        std::copy (boxes.begin(), boxes.end(), chain.begin());
        p.patterns().setChain (chain, (int) boxes.size());
        p.setChainOn (true);
    }

    juce::File audioFolder() const { return dragOut.folder.getChildFile ("Zumbrel Audio"); }

    // Members are built in declaration order, so the folders are redirected before the processor
    // exists and are restored only after it is gone.
    zbtest::RedirectedFolders folders;
    zbtest::DragOutFolder dragOut;
    ZumbrelProcessor p;
};

// Each pair is a sound and a step, and that step gets the normal velocity; every other step stays
// silent.
zb::Pattern patternWith (std::initializer_list<std::pair<int, int>> soundAndStep)
{
    zb::Pattern pattern;
    for (const auto& [sound, step] : soundAndStep)
        pattern.lanes[(size_t) sound].velocity[(size_t) step] = zb::velocityNormal;
    return pattern;
}

juce::StringArray fileNamesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        names.add (f.getFileName());
    // The sort is case-sensitive, so comparisons with expected lists don't depend on the order the
    // directory is listed in.
    names.sort (false);
    return names;
}

// What an independent reader, midicsv, finds in a MIDI file.
struct MidiContent
{
    // header holds the Header record's fields after its type (format, tracks, ticks per quarter,
    // e.g. "1,1,960"); endOfTrack stays -1 when no End_track record was read.
    juce::String header, trackName;
    int endOfTrack = -1;
    std::multiset<std::tuple<int, bool, int, int>> notes;   // tick, on, note, velocity
};

juce::String findProgram (const char* name)
{
    // Each PATH entry is searched in turn, with "/usr/bin" used when PATH is unset; an empty
    // string means the program wasn't found.
    for (const auto& dir : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin"), ":", ""))
        if (juce::File (dir).getChildFile (name).existsAsFile())
            return juce::File (dir).getChildFile (name).getFullPathName();
    return {};
}

MidiContent readWithMidicsv (const juce::File& file)
{
    MidiContent content;
    juce::ChildProcess midicsv;
    // If midicsv can't be started, the empty content comes back, so the comparisons fail instead
    // of the test crashing.
    if (! midicsv.start (juce::StringArray { findProgram ("midicsv"), file.getFullPathName() }))
        return content;
    const auto output = midicsv.readAllProcessOutput();

    for (const auto& line : juce::StringArray::fromLines (output))
    {
        // midicsv writes records as track, tick, type, then arguments; quotes keep a quoted title
        // together, and unquoted strips them.
        auto fields = juce::StringArray::fromTokens (line, ",", "\"");
        fields.trim();
        if (fields.size() < 3)
            continue;
        const auto& type = fields[2];
        if (type == "Header")
            content.header = fields.joinIntoString (",", 3);
        else if (type == "Title_t")
            content.trackName = fields[3].unquoted();
        else if (type == "End_track")
            content.endOfTrack = fields[1].getIntValue();
        else if ((type == "Note_on_c" || type == "Note_off_c") && fields[3] == "0")
            content.notes.insert ({ fields[1].getIntValue(), type == "Note_on_c", fields[4].getIntValue(), fields[5].getIntValue() });
    }
    return content;
}

// A note as the files should hold it: on at `tick`, off a thirty-second note later.
void addNote (std::multiset<std::tuple<int, bool, int, int>>& notes, int tick, int note)
{
    notes.insert ({ tick, true, note, zb::velocityNormal });
    // 120 ticks at 960 per quarter note; the note-off is recorded with velocity 0.
    notes.insert ({ tick + 120, false, note, 0 });
}
} // namespace

TEST (Export, AudioFileNamesTellTheSoundTheLengthAndTheTempo)
{
    struct Case { bool song; int sound; int bars; float hostTempo; const char* expected; };
    // Song names carry no bar count; a sound of -1 or numSounds names the full kit; a host tempo
    // of 0 leaves the tempo parameter in charge; 124.5 rounds down to 124 but 125.5 rounds up to
    // 126.
    const Case cases[] = {
        { false, -1, 4, 124.0f, "Zumbrel - Full Kit - 4 bars - 124 BPM.wav" },
        { false, zb::SD, 2, 128.0f, "Zumbrel - snare - 2 bars - 128 BPM.wav" },
        { true, -1, 2, 124.0f, "Zumbrel - Song - Full Kit - 124 BPM.wav" },
        { true, zb::CH, 2, 124.0f, "Zumbrel - Song - closed hat - 124 BPM.wav" },
        { false, -1, 3, 0.0f, "Zumbrel - Full Kit - 4 bars - 120 BPM.wav" },   // the tempo parameter, bars as exported
        { false, zb::numSounds, 1, 124.5f, "Zumbrel - Full Kit - 1 bars - 124 BPM.wav" },   // halves to even
        { false, -1, 8, 125.5f, "Zumbrel - Full Kit - 8 bars - 126 BPM.wav" },
        { false, -1, 1, 99.6f, "Zumbrel - Full Kit - 1 bars - 100 BPM.wav" },
    };
    for (const auto& c : cases)
    {
        Exporting e;
        e.setBars (c.bars);
        // A nonzero host tempo is the tempo the name reports, ahead of the "tempo" parameter.
        e.p.hostTempo = c.hostTempo;
        if (c.song)
            e.setSong ({ 0 });
        EXPECT_EQ (e.p.audioFileName (c.sound), c.expected);
    }

    Exporting emptyChain;
    emptyChain.p.setChainOn (true);
    // With no boxes in the chain, turning it on leaves the name with the bar count and the
    // parameter tempo.
    EXPECT_FALSE (emptyChain.p.inSongMode()) << "a chain without boxes is no song";
    EXPECT_EQ (emptyChain.p.audioFileName (-1), "Zumbrel - Full Kit - 4 bars - 120 BPM.wav");
}

TEST (Export, SoundNamesInFileNamesAreInSmallLettersOfAnyScript)
{
    Exporting e;
    e.p.setCustomName (zb::BD, juce::String::fromUTF8 ("Café Бочка"));
    EXPECT_EQ (e.p.audioFileName (zb::BD), juce::String::fromUTF8 ("Zumbrel - café бочка - 4 bars - 120 BPM.wav"));
    // The short form shown, "CБ", is the two words' initials in capitals, ahead of the lower-cased
    // name.
    EXPECT_EQ (e.p.exportFileName (zb::BD), juce::String::fromUTF8 ("01 CБ café бочка"));
}

TEST (Export, AudioFileIsA24BitStereoWavOfTheRender)
{
    Exporting e;
    juce::WavAudioFormat wav;

    struct Case { bool song; int sound; const char* name; };
    for (const auto& c : { Case { false, -1, "Zumbrel - Full Kit - 4 bars - 120 BPM.wav" },
                           Case { false, zb::BD, "Zumbrel - bass drum - 4 bars - 120 BPM.wav" },
                           Case { true, -1, "Zumbrel - Song - Full Kit - 120 BPM.wav" } })
    {
        if (c.song)
            e.setSong ({ 0, 0 });
        double used = 0.0;
        const auto render = e.p.renderAudio (c.sound, used);
        const int frames = c.song ? render.getNumSamples() : 384000;   // four bars at 120 BPM and 48 kHz
        if (c.song)
            EXPECT_GT (frames, 2 * 16 * 6000) << "the song's decay follows its two patterns";
        else
            EXPECT_EQ (render.getNumSamples(), frames);

        const auto file = e.p.writeAudioFile (c.sound);
        ASSERT_EQ (file, e.audioFolder().getChildFile (c.name));

        // The reader takes over the stream; on failure it is deleted, and the null check below
        // stops the test.
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        ASSERT_NE (reader, nullptr) << c.name;
        EXPECT_EQ (reader->numChannels, 2u);
        EXPECT_EQ (reader->bitsPerSample, 24u);
        EXPECT_EQ (reader->sampleRate, rate);
        EXPECT_EQ (reader->lengthInSamples, frames) << c.name;

        // The file holds the render itself, to 24-bit precision.
        juce::AudioBuffer<float> read (2, frames);
        reader->read (&read, 0, frames, 0, true, true);
        // largest rules out a match between two silent buffers; a 24-bit step is about 1.2e-7, so
        // a difference under 1e-6 means the samples were written unchanged.
        float largest = 0.0f, difference = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < frames; ++i)
            {
                largest = std::max (largest, std::abs (render.getSample (ch, i)));
                difference = std::max (difference, std::abs (render.getSample (ch, i) - read.getSample (ch, i)));
            }
        EXPECT_GT (largest, 0.05f) << c.name;
        EXPECT_LT (difference, 1.0e-6f) << c.name;
    }

    // Writing the same sound at the same settings again replaces its file.
    e.p.writeAudioFile (-1);
    EXPECT_EQ (fileNamesIn (e.audioFolder()).size(), 3);
}

TEST (Export, AnUnwritableAudioFileGivesAnInvalidFileAndKeepsTheOldOne)
{
    Exporting e;
    e.setBars (1);
    ASSERT_TRUE (e.audioFolder().createDirectory());
    const auto old = e.audioFolder().getChildFile (e.p.audioFileName (-1));
    ASSERT_TRUE (old.replaceWithText ("the file of an earlier drag"));

    {
        // One bar at 120 BPM is 96000 stereo frames of 3 bytes each, about 576000 bytes, so the
        // write fails well before the end.
        zbtest::FileSizeLimit full (100000);   // the disk fills up half-way through the file
        EXPECT_EQ (e.p.writeAudioFile (-1), juce::File());
    }
    EXPECT_EQ (old.loadFileAsString(), "the file of an earlier drag");
    // The old file keeps its text, so the failed write never replaced it.
    EXPECT_EQ (fileNamesIn (e.audioFolder()), juce::StringArray { old.getFileName() }) << "no temporary file is left";

    // "Zumbrel Audio" cannot be made.
    const auto blocker = e.folders.folder.getChildFile ("not a folder");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    // The drag-out folder is pointed at a plain file, so "Zumbrel Audio" can't be created beneath
    // it.
    zbtest::DragOutRedirect elsewhere (blocker);
    EXPECT_EQ (e.p.writeAudioFile (-1), juce::File());
}

TEST (Export, MidiFilesForEverySoundThatPlaysAndTheKit)
{
    if (findProgram ("midicsv").isEmpty())
        GTEST_SKIP() << "midicsv (package midicsv) is not installed";

    Exporting e;
    e.setBars (1);
    // At 960 ticks per quarter a sixteenth is 240 ticks, so the open hat on step 15 lands at 3600
    // + 120.
    e.p.setParameterValue ("swing", 75.0f);   // every odd sixteenth half a step late
    e.p.setSlot (0, patternWith ({ { zb::BD, 0 }, { zb::BD, 8 }, { zb::CH, 2 }, { zb::CH, 10 }, { zb::OH, 15 } }), false);

    const auto folder = e.p.exportAllMidi();
    ASSERT_TRUE (folder.isDirectory());
    // Each export gets a new timestamped folder under the user folder's "MIDI", named by
    // four-digit year, then two-digit fields with dots between hour, minute and second.
    EXPECT_EQ (folder.getParentDirectory(), e.folders.user.getChildFile ("MIDI"));
    EXPECT_TRUE (std::regex_match (folder.getFileName().toStdString(), std::regex (R"(\d{4}-\d\d-\d\d \d\d\.\d\d\.\d\d)")))
        << folder.getFileName();
    // Only sounds with notes get a file, numbered as shown, plus the full kit as 00.
    EXPECT_EQ (fileNamesIn (folder),
               (juce::StringArray { "00 Full Kit.mid", "01 BD bass drum.mid", "08 CH closed hat.mid", "09 OH open hat.mid" }));

    struct Expected { const char* file; const char* track; std::vector<std::pair<int, int>> notes; };   // tick, note
    const Expected expected[] = {
        { "01 BD bass drum.mid", "BASS DRUM", { { 0, 36 }, { 1920, 36 } } },
        { "08 CH closed hat.mid", "CLOSED HAT", { { 480, 42 }, { 2400, 42 } } },
        { "09 OH open hat.mid", "OPEN HAT", { { 3600 + 120, 46 } } },
        { "00 Full Kit.mid", "Zumbrel Kit", { { 0, 36 }, { 1920, 36 }, { 480, 42 }, { 2400, 42 }, { 3600 + 120, 46 } } },
    };
    for (const auto& x : expected)
    {
        const auto content = readWithMidicsv (folder.getChildFile (x.file));
        // Format 1, one track, 960 ticks per quarter note.
        EXPECT_EQ (content.header, "1,1,960") << x.file;
        EXPECT_EQ (content.trackName, x.track) << x.file;
        // One bar of 16 sixteenths at 240 ticks, 3840 ticks, whatever the last note's position.
        EXPECT_EQ (content.endOfTrack, 16 * 240) << x.file;
        std::multiset<std::tuple<int, bool, int, int>> notes;
        for (const auto& [tick, note] : x.notes)
            addNote (notes, tick, note);
        EXPECT_EQ (content.notes, notes) << x.file;
    }

    // A second export in the same second gets its own folder.
    const auto again = e.p.exportAllMidi();
    // Created in the same second as the first, it still can't share its name.
    EXPECT_NE (again, folder);
    EXPECT_EQ (fileNamesIn (again).size(), 4);
}

TEST (Export, SongMidiCoversTheChain)
{
    if (findProgram ("midicsv").isEmpty())
        GTEST_SKIP() << "midicsv (package midicsv) is not installed";

    Exporting e;
    e.p.setSlot (0, patternWith ({ { zb::BD, 0 }, { zb::BD, 8 } }), false);
    auto second = patternWith ({ { zb::BD, 4 } });
    // The snare lane is lengthened while its steps stay silent, so it changes the pattern's cycle
    // but adds no snare file.
    second.lanes[zb::SD].length = 24;   // a 32-step cycle
    e.p.setSlot (1, second, false);
    e.setSong ({ 0, 1, 0 });

    const auto folder = e.p.exportAllMidi();
    ASSERT_TRUE (folder.isDirectory());
    EXPECT_TRUE (folder.getFileName().endsWith (" Song")) << folder.getFileName();
    EXPECT_EQ (fileNamesIn (folder), (juce::StringArray { "00 Full Kit.mid", "01 BD bass drum.mid" }));

    const auto content = readWithMidicsv (folder.getChildFile ("00 Full Kit.mid"));
    EXPECT_EQ (content.trackName, "Zumbrel Kit - Song");
    // Boxes 0, 1, 0 take 16, 32 and 16 steps: 64 steps × 240 = 15360 ticks.
    EXPECT_EQ (content.endOfTrack, (16 + 32 + 16) * 240);
    std::multiset<std::tuple<int, bool, int, int>> notes;
    // The second pattern's 16-step kick lane plays twice in its 32-step cycle.
    for (const int step : { 0, 8, 16 + 4, 16 + 20, 48, 48 + 8 })
        addNote (notes, step * 240, 36);
    EXPECT_EQ (content.notes, notes);
}

TEST (Export, MidiExportIntoAFolderThatCannotBeMade)
{
    Exporting e;
    const auto blocker = e.folders.folder.getChildFile ("Music file");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    // The user folder is placed beneath a plain file, so "MIDI" can't be created there.
    zb::redirectFoldersForTesting (e.folders.data, blocker.getChildFile ("Zumbrel"), {});

    EXPECT_EQ (e.p.exportAllMidi(), juce::File());
    // The blocking file keeps its contents after the failed export.
    EXPECT_EQ (blocker.loadFileAsString(), "x");
}

// The audio files go to a folder of the user's alone; one that someone else made first is refused,
// not written into.
TEST (Export, AudioFilesGoToAFolderOfTheUsersAlone)
{
    Exporting e;
    e.setBars (1);
    const auto file = e.p.writeAudioFile (zb::BD);
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getParentDirectory(), e.audioFolder());
    struct stat info {};
    ASSERT_EQ (stat (e.audioFolder().getFullPathName().toRawUTF8(), &info), 0);
    // Readable and writable by its owner alone, and owned by the user running the test.
    EXPECT_EQ (info.st_mode & 0777, 0700u);
    EXPECT_EQ (info.st_uid, geteuid());

    ASSERT_TRUE (e.audioFolder().deleteRecursively());
    ASSERT_TRUE (e.audioFolder().createDirectory());
    // Changing a folder's owner needs root, hence the message when this fails.
    ASSERT_EQ (chown (e.audioFolder().getFullPathName().toRawUTF8(), 65534, 65534), 0) << "tests run as root";   // nobody
    // A folder that already exists but belongs to someone else is refused, and nothing is written
    // into it.
    EXPECT_EQ (e.p.writeAudioFile (zb::BD), juce::File());
    EXPECT_EQ (fileNamesIn (e.audioFolder()).size(), 0) << "nothing is written into another user's folder";
}

// A disk that fills up during the export: the failure is reported and no folder is left, not even
// the "MIDI" folder made for it.
TEST (Export, MidiExportOnAFullDiskLeavesNoFolder)
{
    Exporting e;
    auto pattern = patternWith ({ { zb::BD, 0 } });   // a small file for the kick, a large one for the hats
    for (int step = 0; step < 16; ++step)
        pattern.lanes[zb::CH].velocity[(size_t) step] = zb::velocityNormal;
    e.p.setSlot (0, pattern, false);
    const auto midi = e.folders.user.getChildFile ("MIDI");

    struct Case { const char* what; rlim_t limit; bool midiFolderBefore; };
    // At 10 bytes no file fits; at 300 the kick's small file fits but the hats' file does not, as
    // the sizes checked at the end confirm.
    const Case cases[] = {
        { "no room for the first file", 10, false },
        { "room for the kick's file only", 300, false },
        { "with earlier exports", 10, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        midi.deleteRecursively();
        // An older export folder, made only in the third case, must survive the failed export
        // untouched.
        const auto earlier = midi.getChildFile ("2020-01-01 10.00.00");
        if (c.midiFolderBefore)
        {
            ASSERT_TRUE (earlier.createDirectory());
        }
        {
            // The limit holds only until the end of this block.
            zbtest::FileSizeLimit full (c.limit);
            EXPECT_EQ (e.p.exportAllMidi(), juce::File());
        }
        // The "MIDI" folder remains only if it existed before this export.
        EXPECT_EQ (midi.isDirectory(), c.midiFolderBefore);
        if (c.midiFolderBefore)
        {
            EXPECT_EQ (fileNamesIn (midi), juce::StringArray { earlier.getFileName() });
        }
    }

    // The limit is gone here, so the export succeeds with the full kit, kick and closed hat files.
    const auto folder = e.p.exportAllMidi();
    ASSERT_TRUE (folder.isDirectory()) << "with room on the disk again";
    EXPECT_EQ (fileNamesIn (folder).size(), 3);
    EXPECT_LT (folder.getChildFile ("01 BD bass drum.mid").getSize(), 300);
    EXPECT_GT (folder.getChildFile ("08 CH closed hat.mid").getSize(), 300);
}
