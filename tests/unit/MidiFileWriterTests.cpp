/*
 * These tests cover `createMidiFile` and `createSongMidiFile` by writing each result to memory
 * with JUCE's `writeTo` and parsing it back with `readFrom`, so the checks see what a file really
 * stores rather than the in-memory sequence. `writeAndRead` collects the format, time base, track
 * count, first-track events and raw bytes. `noteOns`, `noteOnTicks` and `endTick` reduce those
 * events to what each test compares. The cases cover tick spacing, velocity clamping, swing,
 * nudge, lane cycling, conditions, chance, bar counts and how a song lays patterns end to end.
 */
#include "groove/Hash.h"
#include "groove/MidiFileWriter.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zb;

namespace
{
// Format stays -1 unless `readFrom` reports one; the bytes are kept so two renders can be compared
// byte for byte.
struct WrittenFile
{
    int format = -1;
    int ticksPerQuarter = 0;
    int numTracks = 0;
    juce::String name;
    std::vector<juce::MidiMessage> events; // as read back, in file order
    juce::MemoryBlock bytes;
};

// What a file really holds: written with writeTo and read back with readFrom.
WrittenFile writeAndRead (const juce::MidiFile& file)
{
    WrittenFile result;
    juce::MemoryOutputStream out (result.bytes, false);
    EXPECT_TRUE (file.writeTo (out));
    out.flush();

    juce::MemoryInputStream in (result.bytes, false);
    juce::MidiFile read;
    int format = -1;
    // With matching note-offs requested and no conversion to seconds, timestamps stay in file
    // ticks.
    EXPECT_TRUE (read.readFrom (in, true, &format));
    result.format = format;
    result.ticksPerQuarter = read.getTimeFormat();
    result.numTracks = read.getNumTracks();
    // Only track 0 is collected, since every test expects a single-track file.
    if (result.numTracks > 0)
        for (const auto* holder : *read.getTrack (0))
        {
            result.events.push_back (holder->message);
            if (holder->message.isTrackNameEvent())
                result.name = holder->message.getTextFromTextMetaEvent();
        }
    return result;
}

struct Note { int tick; int note; int velocity; };

std::vector<Note> noteOns (const WrittenFile& f)
{
    std::vector<Note> notes;
    for (const auto& m : f.events)
        if (m.isNoteOn())
            notes.push_back ({ (int) m.getTimeStamp(), m.getNoteNumber(), m.getVelocity() });
    return notes;
}

std::vector<int> noteOnTicks (const WrittenFile& f)
{
    std::vector<int> ticks;
    for (const auto& n : noteOns (f))
        ticks.push_back (n.tick);
    return ticks;
}

int endTick (const WrittenFile& f)
{
    // Gives -1 when the last event is not end-of-track, so an end-of-track that is missing or
    // misplaced fails the comparison.
    return f.events.empty() || ! f.events.back().isEndOfTrackMetaEvent() ? -1 : (int) f.events.back().getTimeStamp();
}

// Only the given steps of one lane get a velocity; every other lane keeps the default `Pattern`
// state.
Pattern patternWith (int voice, std::initializer_list<int> steps, int length = 16, int velocity = 100)
{
    Pattern p;
    p.lanes[(size_t) voice].length = length;
    for (int s : steps)
        p.lanes[(size_t) voice].velocity[(size_t) s] = (std::uint8_t) velocity;
    return p;
}
} // namespace

TEST (MidiFileWriter, EmptyKitPatternHoldsOnlyTheNameAndTheEnd)
{
    const auto f = writeAndRead (createMidiFile (Pattern {}, -1, 1, 50.0f));
    EXPECT_EQ (f.format, 1);
    // At 960 ticks per quarter, a sixteenth is 240 ticks and a 4/4 bar is 3840.
    EXPECT_EQ (f.ticksPerQuarter, 960);
    EXPECT_EQ (f.numTracks, 1);
    // With no hits, only the track name at tick 0 and the end-of-track remain.
    ASSERT_EQ (f.events.size(), 2u);
    EXPECT_TRUE (f.events[0].isTrackNameEvent());
    EXPECT_EQ (f.events[0].getTimeStamp(), 0.0);
    EXPECT_EQ (f.name, "Zumbrel Kit");
    EXPECT_EQ (endTick (f), 3840);
}

TEST (MidiFileWriter, TrackNamesNameTheSoundOrTheKit)
{
    const Pattern p;
    // A voice index from 0 upwards names that sound; a negative index names the whole kit.
    EXPECT_EQ (writeAndRead (createMidiFile (p, 0, 1, 50.0f)).name, "BASS DRUM");
    EXPECT_EQ (writeAndRead (createMidiFile (p, 6, 1, 50.0f)).name, "HAND CLAP");
    EXPECT_EQ (writeAndRead (createMidiFile (p, 10, 1, 50.0f)).name, "RIDE");
    EXPECT_EQ (writeAndRead (createMidiFile (p, -3, 1, 50.0f)).name, "Zumbrel Kit");
    EXPECT_EQ (writeAndRead (createSongMidiFile ({ p }, 1, 50.0f)).name, "SNARE - Song");
    EXPECT_EQ (writeAndRead (createSongMidiFile ({ p }, -1, 50.0f)).name, "Zumbrel Kit - Song");
}

TEST (MidiFileWriter, SixteenthsAre240TicksAndNotesLastAThirtySecond)
{
    auto p = patternWith (BD, { 0, 5 });
    // Expected to be clamped to 127 in the file.
    p.lanes[BD].velocity[1] = 200; // more than MIDI can say
    p.lanes[CH].velocity[2] = 58;

    const auto f = writeAndRead (createMidiFile (p, -1, 1, 50.0f));
    const auto notes = noteOns (f);
    ASSERT_EQ (notes.size(), 4u);
    EXPECT_EQ (notes[0].tick, 0);    EXPECT_EQ (notes[0].note, 36); EXPECT_EQ (notes[0].velocity, 100);
    EXPECT_EQ (notes[1].tick, 240);  EXPECT_EQ (notes[1].note, 36); EXPECT_EQ (notes[1].velocity, 127);
    EXPECT_EQ (notes[2].tick, 480);  EXPECT_EQ (notes[2].note, 42); EXPECT_EQ (notes[2].velocity, 58);
    // Step 5 lands at 5 × 240 = 1200.
    EXPECT_EQ (notes[3].tick, 1200); EXPECT_EQ (notes[3].note, 36);

    for (const auto& m : f.events)
    {
        if (m.isNoteOn())
        {
            EXPECT_EQ (m.getChannel(), 1);
        }
        if (m.isNoteOff())
        {
            // Note-offs are written as status 0x80 with velocity 0, not as note-ons with velocity
            // 0.
            EXPECT_EQ (m.getRawData()[0], 0x80);
            EXPECT_EQ (m.getVelocity(), 0);
        }
    }

    // Every note-off follows its note-on by 120 ticks.
    juce::MidiFile raw = createMidiFile (p, -1, 1, 50.0f);
    const auto* track = raw.getTrack (0);
    for (int i = 0; i < track->getNumEvents(); ++i)
        if (track->getEventPointer (i)->message.isNoteOn())
        {
            // 120 ticks is a thirty-second, half of a 240-tick sixteenth.
            EXPECT_EQ (track->getTimeOfMatchingKeyUp (i) - track->getEventTime (i), 120.0);
        }

    // Only the chosen sound.
    const auto snare = writeAndRead (createMidiFile (p, SD, 1, 50.0f));
    EXPECT_TRUE (noteOns (snare).empty());
    // Only the hat hit on step 2 is written for CH.
    EXPECT_EQ (noteOns (writeAndRead (createMidiFile (p, CH, 1, 50.0f))).size(), 1u);
}

TEST (MidiFileWriter, SwingDelaysEveryOddSixteenth)
{
    struct Case { float swing; double ticks; int written; };
    // Swing maps 50..75 linearly onto 0..120 ticks and clamps outside that range: 58 gives (8 /
    // 25) × 120 = 38.4, which the file rounds to 38, and 66 gives 76.8, rounded to 77.
    const Case cases[] = {
        { 40.0f, 0.0, 0 }, { 50.0f, 0.0, 0 }, { 58.0f, 38.4, 38 }, { 66.0f, 76.8, 77 }, { 75.0f, 120.0, 120 }, { 90.0f, 120.0, 120 },
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (swingTicksFor (c.swing), c.ticks, 1e-4) << c.swing;

        const auto f = writeAndRead (createMidiFile (patternWith (SD, { 1, 2, 3 }), SD, 1, c.swing));
        // Steps 1 and 3 are odd sixteenths and are delayed; step 2 stays on 480.
        EXPECT_EQ (noteOnTicks (f), (std::vector<int> { 240 + c.written, 480, 720 + c.written })) << c.swing;
    }

    // The sequence itself keeps the fractional time; the file rounds it.
    const auto raw = createMidiFile (patternWith (SD, { 1 }), SD, 1, 58.0f);
    for (const auto* holder : *raw.getTrack (0))
        if (holder->message.isNoteOn())
        {
            // 240 + 38.4 = 278.4 before the file rounds it.
            EXPECT_NEAR (holder->message.getTimeStamp(), 278.4, 1e-4);
        }
}

TEST (MidiFileWriter, NudgeMovesNotesButNeverBeforeTheStart)
{
    auto p = patternWith (RS, { 0, 2, 4 });
    p.lanes[RS].steps[0].nudge = -50;
    p.lanes[RS].steps[2].nudge = 25;
    p.lanes[RS].steps[4].nudge = -50;

    const auto f = writeAndRead (createMidiFile (p, RS, 1, 50.0f));
    // Nudge is a percentage of a sixteenth. Step 0 at −50 would be −120 and is held at 0; step 2
    // at +25 gives 480 + 60 = 540; step 4 at −50 gives 960 − 120 = 840.
    EXPECT_EQ (noteOnTicks (f), (std::vector<int> { 0, 540, 840 }));

    juce::MidiFile raw = createMidiFile (p, RS, 1, 50.0f);
    const auto* track = raw.getTrack (0);
    for (int i = 0; i < track->getNumEvents(); ++i)
        if (track->getEventPointer (i)->message.isNoteOn() && track->getEventTime (i) == 0.0)
        {
            // The note held at 0 keeps its full 120-tick length.
            EXPECT_EQ (track->getTimeOfMatchingKeyUp (i), 120.0);
        }
}

TEST (MidiFileWriter, FiveStepLaneKeepsCyclingOverFourBars)
{
    // A 5-step lane over 4 bars (64 sixteenths) keeps cycling across bar lines instead of
    // restarting each bar.
    const auto f = writeAndRead (createMidiFile (patternWith (LT, { 0, 3 }, 5), LT, 4, 50.0f));

    std::vector<int> expected;
    for (int j = 0; j < 64; ++j)
        if (j % 5 == 0 || j % 5 == 3)
            expected.push_back (j * 240);
    EXPECT_EQ (noteOnTicks (f), expected);
    // There are 13 values with j % 5 == 0 (0 to 60) and 13 with j % 5 == 3 (3 to 63), so 26 in
    // all.
    EXPECT_EQ (expected.size(), 26u);
    EXPECT_EQ (endTick (f), 64 * 240);
}

TEST (MidiFileWriter, ConditionsFollowTheLanesPassCount)
{
    struct Case { int condition; std::vector<int> passes; };
    const Case cases[] = {
        { oneOfFour, { 0, 4, 8, 12 } },
        { twoOfTwo, { 1, 3, 5, 7, 9, 11, 13, 15 } },
        { firstOnly, { 0 } },
        { fillOnly, {} },
        { notFill, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 } },
        { eightOfEight, { 7, 15 } },
    };
    for (const auto& c : cases)
    {
        // A 4-step lane over 4 bars makes 16 passes; step 1 of pass k falls on tick (4k + 1) ×
        // 240.
        auto p = patternWith (HT, { 1 }, 4);
        p.lanes[HT].steps[1].condition = (std::uint8_t) c.condition;
        std::vector<int> expected;
        for (int pass : c.passes)
            expected.push_back ((pass * 4 + 1) * 240);
        EXPECT_EQ (noteOnTicks (writeAndRead (createMidiFile (p, HT, 4, 50.0f))), expected) << c.condition;
    }
}

TEST (MidiFileWriter, ChanceIsAFixedFunctionOfLaneAndStep)
{
    auto p = patternWith (SD, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 });
    for (auto& step : p.lanes[SD].steps)
        step.chance = 50;

    std::vector<int> expected;
    for (int j = 0; j < 64; ++j)
        if (fmix32 ((1u * 7919u + (std::uint32_t) j) ^ 0xB33EFB82u) % 100u < 50u)
            expected.push_back (j * 240);

    const auto a = writeAndRead (createMidiFile (p, -1, 4, 50.0f));
    const auto b = writeAndRead (createMidiFile (p, -1, 4, 50.0f));
    EXPECT_EQ (noteOnTicks (a), expected);
    // Loose bounds around the expected 32 of 64 hits, catching a chance of all or nothing.
    EXPECT_GT (expected.size(), 15u);
    EXPECT_LT (expected.size(), 49u);
    // Two renders of the same pattern give identical bytes, so chance involves no run-time
    // randomness.
    EXPECT_EQ (a.bytes, b.bytes);

    for (auto& step : p.lanes[SD].steps)
        step.chance = 0;
    EXPECT_TRUE (noteOns (writeAndRead (createMidiFile (p, -1, 4, 50.0f))).empty());
}

TEST (MidiFileWriter, BarsBelowOneCountAsOne)
{
    // Zero and negative bar counts both fall back to one bar.
    EXPECT_EQ (endTick (writeAndRead (createMidiFile (patternWith (BD, { 0 }), BD, 0, 50.0f))), 3840);
    EXPECT_EQ (endTick (writeAndRead (createMidiFile (patternWith (BD, { 0 }), BD, -4, 50.0f))), 3840);
    EXPECT_EQ (endTick (writeAndRead (createMidiFile (patternWith (BD, { 0 }), BD, 8, 50.0f))), 8 * 3840);
}

// A late note on the last sixteenth would end after the end of the file; it is cut at the end so
// that the end-of-track event stays the last event and the file keeps its length.
TEST (MidiFileWriter, LateLastNoteEndsWithTheFile)
{
    auto p = patternWith (CP, { 15 });
    p.lanes[CP].steps[15].nudge = 40;

    const auto f = writeAndRead (createMidiFile (p, CP, 1, 66.0f));
    // Step 15 is at 3600, swing at 66 adds 77 and nudge 40 adds 96, giving 3773. Its 120-tick
    // note-off would fall at 3893, past the bar end at 3840.
    EXPECT_EQ (noteOnTicks (f), (std::vector<int> { 3600 + 77 + 96 }));
    EXPECT_EQ (endTick (f), 3840);
    for (const auto& m : f.events)
        EXPECT_LE (m.getTimeStamp(), 3840.0);
}

TEST (MidiFileWriter, EmptySongIsOneBarLong)
{
    // Even an empty song list yields one bar and the two bare events.
    const auto f = writeAndRead (createSongMidiFile ({}, -1, 55.0f));
    ASSERT_EQ (f.events.size(), 2u);
    EXPECT_EQ (f.name, "Zumbrel Kit - Song");
    EXPECT_EQ (endTick (f), 3840);
}

TEST (MidiFileWriter, SongPlacesPatternsAfterEachOther)
{
    auto a = patternWith (BD, { 0 });
    a.lanes[CH].velocity.fill (90);
    for (auto& step : a.lanes[CH].steps)
        step.chance = 50;

    auto b = patternWith (SD, { 0, 20 }, 32); // 32 steps long
    // In a 32-step pattern, a 16-step lane plays step 4 at steps 4 and 20, shown in the song as 16
    // + 4 and 16 + 20.
    b.lanes[BD].velocity[4] = 100;          // a 16-step lane runs twice through it

    const auto f = writeAndRead (createSongMidiFile ({ a, b, a }, -1, 50.0f));
    EXPECT_EQ (endTick (f), (16 + 32 + 16) * 240);

    std::vector<int> kicks, snares, firstHats, lastHats;
    for (const auto& n : noteOns (f))
    {
        const int step = n.tick / 240;
        if (n.note == 36) kicks.push_back (step);
        if (n.note == 38) snares.push_back (step);
        // Hats from the first `a` (steps 0–15) and the last `a` (steps 48–63) are shifted onto the
        // same 0–15 range so the two can be compared.
        if (n.note == 42) (step < 16 ? firstHats : lastHats).push_back (step < 16 ? step : step - 48);
    }
    EXPECT_EQ (kicks, (std::vector<int> { 0, 16 + 4, 16 + 20, 48 }));
    EXPECT_EQ (snares, (std::vector<int> { 16, 16 + 20 }));
    // The same pattern makes the same chance decisions each time it comes round.
    EXPECT_FALSE (firstHats.empty());
    EXPECT_EQ (firstHats, lastHats);

    // Swing follows the song's sixteenths.
    const auto swung = writeAndRead (createSongMidiFile ({ patternWith (SD, { 1 }), patternWith (SD, { 1 }) }, SD, 75.0f));
    // Step 1 with swing at 75 is 240 + 120 = 360, and the second pattern starts one bar (3840)
    // later.
    EXPECT_EQ (noteOnTicks (swung), (std::vector<int> { 360, 16 * 240 + 360 }));
}
