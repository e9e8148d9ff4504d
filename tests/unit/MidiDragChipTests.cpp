// MidiDragChip: which half a press picks, the drag threshold, the drag's life, the files it hands
// over, and its pictures. The drag out of the window itself needs a window system, so the tests
// stand in for it and check what the chip would hand over.

#include "WidgetTesting.h"

#include "engine/ZumbrelProcessor.h"
#include "groove/MidiFileWriter.h"
#include "storage/Folders.h"
#include "widgets/MidiDragChip.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
juce::MouseEvent pointerAt (juce::Component& c, juce::Point<float> at)
{
    return widgettest::mouseEvent (c, at, {}, at, false);
}

// Records what the chip asks for instead of writing files and starting a real drag.
struct RecordingChip : MidiDragChip
{
    using MidiDragChip::MidiDragChip;

    juce::File handOver;               // what the "export" returns
    bool refuseDrag = false;
    std::vector<bool> asked;           // the halves a file was asked for (true: audio)
    std::vector<juce::File> dragged;
    std::function<void()> finish;

    juce::File prepareDragFile (bool audio) override
    {
        asked.push_back (audio);
        return handOver;
    }

    // The chip's own file for a half, as a real drag would write it.
    juce::File writeRealFile (bool audio) { return MidiDragChip::prepareDragFile (audio); }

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
    ZumbrelProcessor processor;
    juce::TemporaryFile exported { ".mid" };

    MidiDragChipTest() { exported.getFile().replaceWithText ("MThd"); }

    std::unique_ptr<RecordingChip> makeChip (int voice = 0)
    {
        auto chip = std::make_unique<RecordingChip> (processor, voice, voice < 0 ? "ALL" : "MIDI");
        chip->setSize (84, voice < 0 ? 34 : 22);
        chip->handOver = exported.getFile();
        return chip;
    }

    static void drag (MidiDragChip& chip, juce::Point<float> from, juce::Point<float> to)
    {
        chip.mouseDrag (widgettest::mouseEvent (chip, to, widgettest::left, from, true));
    }

    static juce::MemoryBlock bytesOf (const juce::MidiFile& midi)
    {
        juce::MemoryOutputStream out;
        midi.writeTo (out);
        return out.getMemoryBlock();
    }

    float swing() { return processor.parameters.getRawParameterValue ("swing")->load(); }
};
} // namespace

TEST_F (MidiDragChipTest, aDragStartsOnlyBeyondThreePixelsAndThePressPicksTheHalf)
{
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

TEST_F (MidiDragChipTest, oneDragAtATimeAndAFailedExportStartsNothing)
{
    auto chip = makeChip (-1);
    drag (*chip, { 10, 17 }, { 10, 40 });
    ASSERT_TRUE (chip->isDragging());
    drag (*chip, { 70, 17 }, { 70, 40 });
    EXPECT_EQ (chip->asked.size(), 1u) << "a second drag waits for the first to end";
    EXPECT_FALSE (chip->isAudioDrag());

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

TEST_F (MidiDragChipTest, theKitsMidiWithChainOnButAnEmptyChainIsOnePattern)
{
    processor.setChainOn (true);
    processor.chainLength = 0;
    const auto folder = MidiDragChip::midiFolder();
    const auto target = folder.getChildFile ("Zumbrel - Full Kit.mid");
    folder.createDirectory();
    target.replaceWithText ("an older drag's file");

    const auto file = MidiDragChip::writeMidiFile (processor, -1);
    EXPECT_EQ (file, target);
    EXPECT_EQ (file.getParentDirectory(), zb::dragOutFolder ("Zumbrel MIDI"));
    juce::MemoryBlock written;
    ASSERT_TRUE (file.loadFileAsData (written));
    const auto expected = zb::createMidiFile (processor.slots[(size_t) processor.editSlot], -1, processor.getExportBars(), swing());
    EXPECT_EQ (written, bytesOf (expected));
    EXPECT_FALSE (folder.getChildFile ("Zumbrel - Song - Full Kit.mid").exists());
    file.deleteFile();
}

TEST_F (MidiDragChipTest, midiFileNamesAndTheSong)
{
    EXPECT_EQ (MidiDragChip::midiFileName (processor, -1), "Zumbrel - Full Kit.mid");
    EXPECT_EQ (MidiDragChip::midiFileName (processor, 0), "Zumbrel - BD bass drum.mid");
    EXPECT_EQ (MidiDragChip::midiFileName (processor, 7), "Zumbrel - " + processor.getSoundName (7, true) + " "
                                                              + processor.getSoundName (7, false).toLowerCase() + ".mid");
    processor.setCustomName (2, "Low: Tom?");
    EXPECT_EQ (MidiDragChip::midiFileName (processor, 2),
               juce::File::createLegalFileName ("Zumbrel - " + processor.getSoundName (2, true) + " low: tom?") + ".mid");

    // With CHAIN on and boxes in the chain the file is the song, each box's slot kept in range.
    processor.chain[0] = 2;
    processor.chain[1] = 99;
    processor.chainLength = 2;
    processor.setChainOn (true);
    EXPECT_EQ (MidiDragChip::midiFileName (processor, 0), "Zumbrel - Song - BD bass drum.mid");
    const auto file = MidiDragChip::writeMidiFile (processor, 0);
    ASSERT_TRUE (file.existsAsFile());
    juce::MemoryBlock written;
    file.loadFileAsData (written);
    EXPECT_EQ (written, bytesOf (zb::createSongMidiFile ({ processor.slots[2], processor.slots[15] }, 0, swing())));
    file.deleteFile();
}

TEST_F (MidiDragChipTest, theWavHalfHandsOverTheProcessorsAudioFile)
{
    auto chip = std::make_unique<RecordingChip> (processor, 4, "MIDI");
    const auto file = chip->writeRealFile (true);
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getFileName(), processor.audioFileName (4));
    file.deleteFile();
}

TEST_F (MidiDragChipTest, picturesOfTheHalvesLitUnderThePointerAndWhileDragging)
{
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

        const auto probed = pictures::pixel (image, look.probe.x, look.probe.y);
        if (look.lit != 0)
            EXPECT_TRUE (pictures::coloursNear (probed, juce::Colour (look.lit), 6));
        else
            EXPECT_GT (pictures::colourDistance (probed, juce::Colour (look.voice < 0 ? 0xff1e1e21 : 0xfff6f5f1)), 40)
                << "no half is lit";
        if (look.hoverX >= 0)
        {
            chip->mouseExit (pointerAt (*chip, { look.hoverX, 60 }));
            const auto after = widgettest::pictureOnMetal (juce::String (look.name) + "-left", *chip, false);
            EXPECT_GT (pictures::colourDistance (pictures::pixel (after, look.probe.x, look.probe.y), juce::Colour (look.lit)), 40);
        }
    }
}
