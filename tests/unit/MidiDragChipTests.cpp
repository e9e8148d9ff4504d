// MidiDragChip on a stand-in export: which half a press picks, the drag threshold, the drag's life,
// the files it hands over, and its pictures. The drag out of the window itself needs a window
// system, so the tests stand in for it and check what the chip would hand over.

#include "FakeMachine.h"
#include "WidgetTesting.h"

#include "storage/Folders.h"
#include "widgets/MidiDragChip.h"
#include "widgets/Wording.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Builds an event at `at` with no modifiers and the same point in both position slots, so it
// carries no distance from a press; used only for enter and exit.
juce::MouseEvent pointerAt (juce::Component& c, juce::Point<float> at)
{
    return widgettest::mouseEvent (c, at, {}, at, false);
}

// Records what the chip asks for instead of writing files and starting a real drag.
struct RecordingChip : MidiDragChip
{
    using MidiDragChip::MidiDragChip;

    // Returned unchanged by the overridden prepareDragFile for either half; the failure cases set
    // it to no file, a missing file or a folder.
    juce::File handOver;               // what the "export" returns
    bool refuseDrag = false;
    // One entry per call of prepareDragFile, so its size counts how many times a file was asked
    // for.
    std::vector<bool> asked;           // the halves a file was asked for (true: audio)
    std::vector<juce::File> dragged;
    // The callback the chip passed to startExternalDrag; calling it stands in for the window
    // system ending the drag.
    std::function<void()> finish;

    // Replaces the chip's own writing: records the half and returns handOver, so the chip's
    // handling of a bad result still runs on it.
    juce::File prepareDragFile (bool audio) override
    {
        asked.push_back (audio);
        return handOver;
    }

    // The chip's own file for a half, as a real drag would write it.
    juce::File writeRealFile (bool audio) { return MidiDragChip::prepareDragFile (audio); }

    // Returns false when refusing, as a failing system drag would; otherwise keeps the callback
    // uncalled, so the drag stays open until a test calls finish.
    bool startExternalDrag (const juce::File& file, std::function<void()> finished) override
    {
        if (refuseDrag)
            return false;
        dragged.push_back (file);
        finish = std::move (finished);
        return true;
    }
};

struct MidiDragChipTest : ::testing::Test
{
    fake::Export source;
    juce::TemporaryFile exported { ".mid" };

    MidiDragChipTest() { exported.getFile().replaceWithText ("MThd"); }

    // A negative voice makes a kit chip labelled "ALL", 34 px tall; other voices get 22 px. At 84
    // px wide the cases below put the halves' border at x 42.
    std::unique_ptr<RecordingChip> makeChip (int voice = 0)
    {
        auto chip = std::make_unique<RecordingChip> (source, voice, voice < 0 ? "ALL" : "MIDI");
        chip->setSize (84, voice < 0 ? 34 : 22);
        chip->handOver = exported.getFile();
        return chip;
    }

    // Sends only a drag event at `to` with the left button held and the press recorded at `from`,
    // with no separate mouseDown; the cases below show the half follows `from`.
    static void drag (MidiDragChip& chip, juce::Point<float> from, juce::Point<float> to)
    {
        chip.mouseDrag (widgettest::mouseEvent (chip, to, widgettest::left, from, true));
    }

    // Serialises a MidiFile so a written file can be compared byte for byte with what the export
    // yields.
    static juce::MemoryBlock bytesOf (const juce::MidiFile& midi)
    {
        juce::MemoryOutputStream out;
        midi.writeTo (out);
        return out.getMemoryBlock();
    }
};
} // namespace

TEST_F (MidiDragChipTest, ADragStartsOnlyBeyondThreePixelsAndThePressPicksTheHalf)
{
    // Distance traces: (20,11) to (22.2,13.2) is about 3.11 px, rounding to 3, so no drag; to
    // (20,7.4) it is 3.6 px, rounding to 4, so it starts.
    struct Case { juce::Point<float> down; juce::Point<float> to; bool starts; bool audio; };
    const Case cases[] = {
        { { 20, 11 }, { 23, 11 }, false, false },        // exactly 3 px
        { { 20, 11 }, { 22.2f, 13.2f }, false, false },  // 3.1 px rounds to 3
        { { 20, 11 }, { 20, 7.4f }, true, false },       // 3.6 px rounds to 4
        { { 20, 11 }, { 60, 11 }, true, false },         // the press decides, not where the pointer went
        { { 41.9f, 11 }, { 41.9f, 30 }, true, false },
        { { 42, 11 }, { 42, 30 }, true, true },          // the exact middle is the WAV half
        { { 80, 11 }, { 10, 11 }, true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.down.toString() + " to " + c.to.toString());
        auto chip = makeChip();
        drag (*chip, c.down, c.to);
        EXPECT_EQ (chip->dragged.size(), c.starts ? 1u : 0u);
        EXPECT_EQ (chip->isDragging(), c.starts);
        if (c.starts)
        {
            ASSERT_EQ (chip->asked.size(), 1u);
            EXPECT_EQ (chip->asked[0], c.audio);
            EXPECT_EQ (chip->isAudioDrag(), c.audio);
            EXPECT_EQ (chip->dragged[0], exported.getFile());
        }
        else
        {
            EXPECT_TRUE (chip->asked.empty()) << "nothing is written before the drag really starts";
        }
    }
}

TEST_F (MidiDragChipTest, OneDragAtATimeAndAFailedExportStartsNothing)
{
    // The first drag, pressed at x 10, takes the MIDI half; the second, pressed at x 70 in the WAV
    // half, is ignored while the first is open.
    auto chip = makeChip (-1);
    drag (*chip, { 10, 17 }, { 10, 40 });
    ASSERT_TRUE (chip->isDragging());
    drag (*chip, { 70, 17 }, { 70, 40 });
    EXPECT_EQ (chip->asked.size(), 1u) << "a second drag waits for the first to end";
    EXPECT_FALSE (chip->isAudioDrag());

    // Ending the first drag through its stored callback clears isDragging, so the same WAV-half
    // drag now starts and is recorded second.
    chip->finish();
    EXPECT_FALSE (chip->isDragging());
    drag (*chip, { 70, 17 }, { 70, 40 });
    EXPECT_EQ (chip->dragged.size(), 2u);
    EXPECT_TRUE (chip->isAudioDrag());

    // The drag's end may come after the chip is gone.
    const auto lateFinish = chip->finish;
    chip.reset();
    lateFinish();

    struct Failure { const char* what; juce::File file; bool refuse; };
    // No file, a path that does not exist, a directory, and a valid file whose drag is refused;
    // none may leave the chip dragging or record a drag.
    const Failure failures[] = { { "no file", juce::File(), false },
                                 { "a missing file", exported.getFile().getSiblingFile ("gone.mid"), false },
                                 { "a folder", juce::File::getSpecialLocation (juce::File::tempDirectory), false },
                                 { "the system refused the drag", exported.getFile(), true } };
    for (const auto& f : failures)
    {
        SCOPED_TRACE (f.what);
        auto failing = makeChip (3);
        failing->handOver = f.file;
        failing->refuseDrag = f.refuse;
        drag (*failing, { 10, 11 }, { 10, 30 });
        EXPECT_FALSE (failing->isDragging());
        EXPECT_TRUE (failing->dragged.empty());
    }
}

TEST_F (MidiDragChipTest, TheMidiHalfWritesTheSoundsMidiWholeOverAnOlderDragsFile)
{
    // Pre-filling the kit's target with other text shows writeMidiFile replaces an older drag's
    // file under the same name.
    const auto folder = MidiDragChip::midiFolder();
    EXPECT_EQ (folder, zb::dragOutFolder ("Zumbrel MIDI"));
    const auto target = folder.getChildFile ("Zumbrel - Full Kit.mid");
    folder.createDirectory();
    target.replaceWithText ("an older drag's file");

    // -1 is the whole kit, 0 and 9 single voices; each file must hold exactly the bytes of the
    // export's midi(voice), and is deleted afterwards.
    for (const int voice : { -1, 0, 9 })
    {
        SCOPED_TRACE (voice);
        const auto file = MidiDragChip::writeMidiFile (source, voice);
        EXPECT_EQ (file, folder.getChildFile (MidiDragChip::midiFileName (source, voice)));
        juce::MemoryBlock written;
        ASSERT_TRUE (file.loadFileAsData (written));
        EXPECT_EQ (written, bytesOf (source.midi (voice)));
        file.deleteFile();
    }

    // The song's file has a name of its own, so a pattern's file is never handed over for it.
    source.songMode = true;
    const auto song = MidiDragChip::writeMidiFile (source, -1);
    EXPECT_EQ (song.getFileName(), "Zumbrel - Song - Full Kit.mid");
    song.deleteFile();
}

TEST_F (MidiDragChipTest, MidiFileNamesAndTheSong)
{
    EXPECT_EQ (MidiDragChip::midiFileName (source, -1), "Zumbrel - Full Kit.mid");
    EXPECT_EQ (MidiDragChip::midiFileName (source, 0), "Zumbrel - BD bass drum.mid");
    EXPECT_EQ (MidiDragChip::midiFileName (source, 7), "Zumbrel - CH closed hat.mid");
    // A long name with a colon and question mark: the expected name lower-cases it after the short
    // name and passes it through createLegalFileName before ".mid" is added.
    source.longNames.set (2, "Low: Tom?");
    EXPECT_EQ (MidiDragChip::midiFileName (source, 2), juce::File::createLegalFileName ("Zumbrel - LT low: tom?") + ".mid");

    source.songMode = true;
    EXPECT_EQ (MidiDragChip::midiFileName (source, 0), "Zumbrel - Song - BD bass drum.mid");
}

TEST_F (MidiDragChipTest, TheWavHalfHandsOverTheExportsAudioFile)
{
    auto chip = makeChip (4);
    // Set after the chip is made; writeRealFile runs the chip's own prepareDragFile for the WAV
    // half, which must return this file and ask the export for no MIDI.
    source.audio = exported.getFile();
    EXPECT_EQ (chip->writeRealFile (true), exported.getFile());
    EXPECT_TRUE (source.midiAskedFor.empty()) << "the audio half writes no MIDI";
}

TEST_F (MidiDragChipTest, TooltipsNameTheHostGenerically)
{
    for (const int voice : { -1, 3 })
    {
        // Both a kit chip and a voice chip must name the host through wording::daw and never name
        // one host.
        const auto tooltip = makeChip (voice)->getTooltip();
        EXPECT_TRUE (tooltip.contains (juce::String ("into ") + wording::daw + ": MIDI (left)")) << tooltip;
        EXPECT_FALSE (tooltip.contains ("Live")) << tooltip;
    }
}

TEST_F (MidiDragChipTest, PicturesOfTheHalvesLitUnderThePointerAndWhileDragging)
{
    // hoverX or dragFromX of -1 means that step is skipped; lit 0 means no half is lit, so the
    // probe must be over 40 away from the lit colour for that chip kind.
    struct Look { const char* name; int voice; float hoverX; float dragFromX; juce::Point<float> probe; juce::uint32 lit; };
    const Look looks[] = {
        { "chip-kit", -1, -1, -1, { 30, 5 }, 0 },
        { "chip-kit-over-midi", -1, 20, -1, { 30, 5 }, 0xff1e1e21 },
        { "chip-kit-over-wav", -1, 60, -1, { 54, 5 }, 0xff1e1e21 },
        { "chip-kit-dragging-wav", -1, -1, 60, { 54, 6 }, 0xff1e1e21 },
        { "chip-voice", 0, -1, -1, { 30, 4 }, 0 },
        { "chip-voice-over-midi", 0, 20, -1, { 30, 4 }, 0xfff6f5f1 },
        { "chip-voice-over-wav", 0, 60, -1, { 54, 4 }, 0xfff6f5f1 },
        { "chip-voice-dragging-midi", 0, -1, 20, { 30, 5 }, 0xfff6f5f1 },
    };
    for (const auto& look : looks)
    {
        SCOPED_TRACE (look.name);
        auto chip = makeChip (look.voice);
        if (look.hoverX >= 0)
            chip->mouseEnter (pointerAt (*chip, { look.hoverX, 10 }));
        if (look.dragFromX >= 0)
            drag (*chip, { look.dragFromX, 10 }, { look.dragFromX, 40 });
        const auto image = widgettest::pictureOnMetal (look.name, *chip, false);

        // Probe points sit inside one half: x 30 in the MIDI half, x 54 in the WAV half.
        const auto probed = pictures::pixel (image, look.probe.x, look.probe.y);
        if (look.lit != 0)
            EXPECT_TRUE (pictures::coloursNear (probed, juce::Colour (look.lit), 6));
        else
            EXPECT_GT (pictures::colourDistance (probed, juce::Colour (look.voice < 0 ? 0xff1e1e21 : 0xfff6f5f1)), 40)
                << "no half is lit";
        if (look.hoverX >= 0)
        {
            // The exit point at y 60 lies below the chip; the second picture must no longer show
            // the lit colour at the probe.
            chip->mouseExit (pointerAt (*chip, { look.hoverX, 60 }));
            const auto after = widgettest::pictureOnMetal (juce::String (look.name) + "-left", *chip, false);
            EXPECT_GT (pictures::colourDistance (pictures::pixel (after, look.probe.x, look.probe.y), juce::Colour (look.lit)), 40);
        }
    }
}
