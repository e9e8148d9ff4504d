// The sequencer seen from outside: a real processor driven block by block, its triggers read back as
// the MIDI notes it writes (channel 10, the sound's note, the trigger's sample offset).

#include <gtest/gtest.h>

#include "tests/unit/ProcessorHarness.h"
#include "groove/FillPhrases.h"

#include <algorithm>
#include <set>
#include <tuple>

using zbtest::Harness;
using zbtest::patternWith;

namespace
{
// At 48 kHz and 120 BPM a sixteenth is exactly 6000 samples and a bar 96000.
constexpr std::int64_t sixteenth = 6000, beat = 24000, bar = 96000;

int note (int sound) { return zb::info (sound).midiNote; }

void withMidiOut (Harness& h, int mode = 1) { h.set ("midi_out", (float) mode); }

void expectTimes (const std::vector<std::int64_t>& actual, const std::vector<std::int64_t>& expected, int tolerance = 1)
{
    ASSERT_EQ (actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR ((double) actual[i], (double) expected[i], tolerance) << "hit " << i;
}
} // namespace

//==============================================================================
struct SwingCase
{
    float swing;
    std::int64_t lateBy; // samples an off-beat sixteenth comes after its grid position
};

class SequencerSwing : public ::testing::TestWithParam<SwingCase> {};

TEST_P (SequencerSwing, DelaysOnlyTheOffBeatSixteenths)
{
    Harness h;
    withMidiOut (h);
    h.set ("swing", GetParam().swing);
    h.setPattern (0, patternWith ({ { zb::CH, { 0, 1, 2, 3 } } }));
    h.runUntil (4 * sixteenth + 1000);

    const auto late = GetParam().lateBy;
    expectTimes (h.noteOnTimes (note (zb::CH)), { 0, sixteenth + late, 2 * sixteenth, 3 * sixteenth + late });
}

// 56 %: 0.03 quarter notes; 75 %: half a sixteenth; the parameter stops at 75.
INSTANTIATE_TEST_SUITE_P (Table, SequencerSwing,
                          ::testing::Values (SwingCase { 50.0f, 0 }, SwingCase { 56.0f, 720 }, SwingCase { 75.0f, 3000 },
                                             SwingCase { 90.0f, 3000 }),
                          [] (const auto& caseInfo) { return "Swing" + std::to_string ((int) caseInfo.param.swing); });

//==============================================================================
struct NudgeCase
{
    int step;
    int nudge;
    std::vector<std::int64_t> expected; // before 2 bars + 80000 samples
};

class SequencerNudge : public ::testing::TestWithParam<NudgeCase> {};

TEST_P (SequencerNudge, PlaysAtTheNudgedSampleAcrossBlocks)
{
    // Blocks of 4096 samples: the sixteenth at 6000 is the last of block 1, its late half-sixteenth
    // lands in block 2; the early half-sixteenth before bar 2 lands in block 22, which ends at
    // 94208, before the bar line at 96000.
    Harness h (48000.0, 4096);
    withMidiOut (h);
    auto pattern = patternWith ({ { zb::SD, { GetParam().step } } });
    pattern.lanes[zb::SD].steps[(size_t) GetParam().step].nudge = (std::int8_t) GetParam().nudge;
    h.setPattern (0, pattern);
    h.runUntil (2 * bar + 80000);

    expectTimes (h.noteOnTimes (note (zb::SD)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P (Table, SequencerNudge,
                          ::testing::Values (
                              // Late: carried over into the next block.
                              NudgeCase { 1, 50, { 9000, bar + 9000, 2 * bar + 9000 } },
                              // Early on beat 1: the first bar's falls before the start and is lost; the
                              // following ones play in the block before the bar line.
                              NudgeCase { 0, -50, { bar - 3000, 2 * bar - 3000 } },
                              NudgeCase { 3, -20, { 16800, bar + 16800, 2 * bar + 16800 } }),
                          [] (const auto& caseInfo)
                          {
                              return "Step" + std::to_string (caseInfo.param.step) + (caseInfo.param.nudge < 0 ? "Early" : "Late")
                                   + std::to_string (std::abs (caseInfo.param.nudge));
                          });

//==============================================================================
TEST (Sequencer, BreakMutesTheKickAtOnceAndReleasesOnTheNextBarLine)
{
    Harness h;
    withMidiOut (h);
    h.setPattern (0, patternWith ({ { zb::BD, { 0, 4, 8, 12 } }, { zb::SD, { 4, 12 } } }));

    h.runUntil (30000);                // past beat 2 of bar 1
    h.processor.breakHold = true;
    h.runUntil (110000);               // into beat 1 of bar 2
    EXPECT_TRUE (h.processor.breakActive.load());
    h.processor.breakHold = false;
    h.runUntil (130000);               // past beat 2 of bar 2: released, but still latched
    EXPECT_TRUE (h.processor.breakActive.load());
    h.runUntil (3 * bar - 1000);
    EXPECT_FALSE (h.processor.breakActive.load());

    expectTimes (h.noteOnTimes (note (zb::BD)), { 0, 24000, 2 * bar, 2 * bar + 24000, 2 * bar + 48000, 2 * bar + 72000 });
    EXPECT_EQ (h.noteOnTimes (note (zb::SD)).size(), 6u); // the break leaves every other sound alone
}

//==============================================================================
class SequencerFill : public ::testing::TestWithParam<int> {};

TEST_P (SequencerFill, PlaysThePhraseOfThePatternsFeelForEvenAndOddBars)
{
    const int feel = GetParam();
    Harness h;
    withMidiOut (h);
    zb::Pattern pattern;
    pattern.feel = feel;
    h.setPattern (0, pattern);
    h.processor.fillHold = true;
    h.runUntil (2 * bar);
    EXPECT_TRUE (h.processor.fillActive.load());

    std::multiset<std::tuple<std::int64_t, int, int>> expected, actual; // sixteenth, note, velocity
    for (int b = 0; b < 2; ++b)
    {
        const int phrase = feel >= 0 ? zb::byFeel[(size_t) feel][(size_t) b] : b;
        for (const auto& hit : zb::fillPhrases()[(size_t) phrase])
            expected.insert ({ 16 * b + hit.step, note (hit.voice), hit.velocity });
    }
    for (const auto& e : h.noteOns())
    {
        const auto step = (e.sample + sixteenth / 2) / sixteenth;
        EXPECT_NEAR ((double) e.sample, (double) (step * sixteenth), 1.0);
        if (step < 32)
            actual.insert ({ step, e.note, e.velocity });
    }
    EXPECT_EQ (actual, expected);
}

INSTANTIATE_TEST_SUITE_P (EveryFeel, SequencerFill, ::testing::Range (-1, 9));

TEST (Sequencer, FillAndStepOnTheSameSixteenthPlayTheLouderOnce)
{
    // Feel 0 plays phrase 2 in even bars: claps at 4 (96), 10 (90) and 12 (112).
    Harness h;
    withMidiOut (h);
    auto pattern = patternWith ({ { zb::CP, { 0, 4 } } }, 58);
    pattern.lanes[zb::CP].velocity[10] = 127;
    for (int s : { 4, 10 })
        pattern.lanes[zb::CP].steps[(size_t) s].nudge = 20;
    pattern.feel = 0;
    h.setPattern (0, pattern);
    h.processor.fillHold = true;
    h.runUntil (12 * sixteenth + 1000);

    const std::vector<std::pair<std::int64_t, int>> expected {
        { 0, 58 },                       // the step alone
        { 4 * sixteenth, 96 },           // the phrase is louder: its velocity, on the grid
        { 10 * sixteenth + 1200, 127 },  // the step is louder: its velocity and nudge
        { 12 * sixteenth, 112 },         // the phrase alone
    };
    const auto claps = h.noteOns (note (zb::CP));
    ASSERT_EQ (claps.size(), expected.size());
    for (size_t i = 0; i < claps.size(); ++i)
    {
        EXPECT_NEAR ((double) claps[i].sample, (double) expected[i].first, 1.0) << "clap " << i;
        EXPECT_EQ (claps[i].velocity, expected[i].second) << "clap " << i;
    }
}

//==============================================================================
struct SwitchCase
{
    int playingLength; // a lane this long in the playing pattern makes its cycle 16 or 32 steps
    std::int64_t switchAt;
};

class SequencerPatternSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P (SequencerPatternSwitch, QueuedPatternStartsOnTheCycleBoundary)
{
    Harness h;
    withMidiOut (h);
    auto first = patternWith ({ { zb::BD, { 0 } } });
    first.lanes[zb::CH].length = GetParam().playingLength;
    h.setPattern (0, first);
    h.setPattern (4, patternWith ({ { zb::RS, { 0 } } }));

    h.runUntil (30000);
    h.processor.queuedSlot = 4;
    h.runUntil (4 * bar);

    const auto rim = h.noteOnTimes (note (zb::RS));
    ASSERT_FALSE (rim.empty());
    EXPECT_NEAR ((double) rim.front(), (double) GetParam().switchAt, 1.0);
    EXPECT_NEAR ((double) h.noteOnTimes (note (zb::BD)).back(), (double) (GetParam().switchAt - bar), 1.0);
    EXPECT_EQ (h.processor.playingSlotShown.load(), 4);
}

INSTANTIATE_TEST_SUITE_P (Table, SequencerPatternSwitch,
                          ::testing::Values (SwitchCase { 16, bar }, SwitchCase { 17, 2 * bar }, SwitchCase { 32, 2 * bar }),
                          [] (const auto& caseInfo) { return "LaneOf" + std::to_string (caseInfo.param.playingLength); });

TEST (Sequencer, MidiPatternNoteSwitchesOnTheNextBarLineAndEndsTheChain)
{
    Harness h;
    withMidiOut (h);
    auto first = patternWith ({ { zb::BD, { 0 } } });
    first.lanes[zb::CH].length = 32; // a 32-step cycle: the MIDI choice must not wait for it
    h.setPattern (0, first);
    h.setPattern (4, patternWith ({ { zb::RS, { 0 } } }));
    h.processor.patterns().setChain ({ 0 }, 1);
    h.processor.chainOn = true;

    const auto noteBlock = 30000 / h.block;
    h.run ((int) (4 * bar / h.block), [&] (std::int64_t b, juce::MidiBuffer& midi)
    {
        if (b == noteBlock)
            midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 10);
    });

    EXPECT_FALSE (h.processor.chainOn.load());
    EXPECT_EQ (h.processor.queuedSlot.load(), 4);
    EXPECT_EQ (h.processor.playingSlotShown.load(), 4);
    EXPECT_EQ (h.processor.chainPositionShown.load(), -1);
    const auto rim = h.noteOnTimes (note (zb::RS));
    ASSERT_FALSE (rim.empty());
    EXPECT_NEAR ((double) rim.front(), (double) bar, 1.0);
    expectTimes (h.noteOnTimes (note (zb::BD)), { 0 });
}

TEST (Sequencer, ChainPlaysItsBoxesInOrderAndStartsAgain)
{
    Harness h;
    withMidiOut (h);
    h.setPattern (2, patternWith ({ { zb::SD, { 0 } } }));
    h.setPattern (6, patternWith ({ { zb::RS, { 0 } } }));
    h.processor.patterns().setChain ({ 2, 2, 6 }, 3);
    h.processor.chainOn = true;

    h.runUntil (2 * bar + 1000);
    EXPECT_EQ (h.processor.chainPositionShown.load(), 2);
    EXPECT_EQ (h.processor.playingSlotShown.load(), 6);
    h.runUntil (4 * bar);

    expectTimes (h.noteOnTimes (note (zb::SD)), { 0, bar, 3 * bar });
    expectTimes (h.noteOnTimes (note (zb::RS)), { 2 * bar });
}

TEST (Sequencer, StartInTheMiddleOfABarFollowsTheHostsBarGrid)
{
    Harness h;
    withMidiOut (h);
    h.setPattern (0, patternWith ({ { zb::BD, { 4 } }, { zb::SD, { 0 } } }));
    h.locate (9.0); // bar 3, beat 2
    h.run (1);
    EXPECT_EQ (h.processor.stepPosition.load(), 4);
    h.runUntil (bar - 1000);

    expectTimes (h.noteOnTimes (note (zb::BD)), { 0 });               // beat 2 plays at once
    expectTimes (h.noteOnTimes (note (zb::SD)), { 12 * sixteenth }); // the next "1" is bar 4
}

//==============================================================================
TEST (Sequencer, StoppingTheHostEndsEveryWaitingNote)
{
    Harness h;
    withMidiOut (h);
    h.setPattern (0, patternWith ({ { zb::BD, { 0 } }, { zb::SD, { 0 } }, { zb::CH, { 0 } } }));
    h.run (2); // 1024 samples: the notes (3000 samples long at 120 BPM) are still on
    for (const auto& e : h.events)
        EXPECT_TRUE (e.on);

    h.head.isPlaying = false;
    h.run (2);

    std::set<int> ended;
    for (const auto& e : h.events)
        if (! e.on)
        {
            EXPECT_EQ (e.channel, 10);
            EXPECT_GE (e.sample, 1024);
            EXPECT_LT (e.sample, 1536); // in the block in which the host stopped
            ended.insert (e.note);
        }
    EXPECT_EQ (ended, (std::set<int> { note (zb::BD), note (zb::SD), note (zb::CH) }));
    EXPECT_EQ (h.events.size(), 6u);
    EXPECT_FALSE (h.processor.playing.load());
}

TEST (Sequencer, MidiOnlyCountsHitsWithoutSound)
{
    Harness h;
    withMidiOut (h, 2);
    h.setPattern (0, patternWith ({ { zb::BD, { 0, 4, 8, 12 } }, { zb::SD, { 4, 12 } }, { zb::CY, { 0 } } }));
    h.runUntil (bar - 1000);

    EXPECT_EQ (h.processor.hitCounts[zb::BD].load(), 4);
    EXPECT_EQ (h.processor.hitCounts[zb::SD].load(), 2);
    EXPECT_EQ (h.processor.hitCounts[zb::CY].load(), 1);
    EXPECT_EQ (h.noteOns().size(), 7u);
    EXPECT_EQ (h.peak (0, 0, h.audio.getNumSamples()), 0.0f);
    EXPECT_EQ (h.peak (1, 0, h.audio.getNumSamples()), 0.0f);
}

TEST (Sequencer, TriggersAtOneOffsetPlayInSoundOrder)
{
    Harness h;
    withMidiOut (h);
    zb::Pattern pattern;
    for (int v = zb::numSounds - 1; v >= 0; --v)
        pattern.lanes[(size_t) v].velocity[0] = 100;
    h.setPattern (0, pattern);
    h.run (1);

    std::vector<int> notes, expected;
    for (const auto& e : h.noteOns())
        notes.push_back (e.note);
    for (int v = 0; v < zb::numSounds; ++v)
        expected.push_back (note (v));
    EXPECT_EQ (notes, expected);
}

//==============================================================================
TEST (Sequencer, ChanceDrawsFromTheSeededFortyEightBitSource)
{
    // The same generator as juce::Random, seeded with 0x5EED when the processor is built. A step
    // that passes its chance draws twice more (velocity feel, then timing feel for every sound but
    // the kick), even with both feel amounts at zero.
    std::uint64_t state = 0x5EED;
    auto draw = [&state]
    {
        state = (state * 25214903917ull + 11ull) & ((1ull << 48) - 1ull);
        return (std::uint32_t) (state >> 16);
    };

    constexpr int bars = 4;
    std::vector<std::int64_t> expected;
    for (int s = 0; s < 16 * bars; ++s)
        if ((int) (((std::uint64_t) draw() * 100ull) >> 32) < 50)
        {
            expected.push_back (s * sixteenth);
            draw();
            draw();
        }
    EXPECT_GT (expected.size(), 20u); // about half of 64
    EXPECT_LT (expected.size(), 44u);

    for (int run = 0; run < 2; ++run) // a fresh processor plays the same every time
    {
        Harness h;
        withMidiOut (h);
        auto pattern = patternWith ({ { zb::CH, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 } } });
        for (auto& step : pattern.lanes[zb::CH].steps)
            step.chance = 50;
        h.setPattern (0, pattern);
        h.runUntil (bars * bar - 1000);
        expectTimes (h.noteOnTimes (note (zb::CH)), expected);
    }
}

//==============================================================================
TEST (Sequencer, LanesRunRoundOnTheirOwnAndConditionsCountTheirPasses)
{
    struct LaneCase
    {
        int sound, length, step, condition;
        std::vector<int> expectedSteps; // global sixteenths within the first four bars
    };
    auto every = [] (int from, int stride)
    {
        std::vector<int> steps;
        for (int s = from; s < 64; s += stride)
            steps.push_back (s);
        return steps;
    };
    const std::vector<LaneCase> cases {
        { zb::BD, 1, 0, zb::oneOfTwo, every (0, 2) },        // a one-step lane passes every sixteenth
        { zb::SD, 12, 0, zb::always, every (0, 12) },        // against the 16-step bar
        { zb::LT, 32, 16, zb::always, { 16, 48 } },          // second half of a 32-step lane: every other bar
        { zb::MT, 16, 0, zb::twoOfFour, { 16 } },
        { zb::HT, 16, 0, zb::firstOnly, { 0 } },
        { zb::RS, 16, 0, zb::notFirst, { 16, 32, 48 } },
        { zb::CP, 16, 0, zb::fillOnly, {} },
        { zb::CH, 16, 0, zb::notFill, { 0, 16, 32, 48 } },
        { zb::OH, 16, 0, zb::oneOfThree, { 0, 48 } },
    };

    Harness h;
    withMidiOut (h);
    zb::Pattern pattern;
    for (const auto& c : cases)
    {
        auto& lane = pattern.lanes[(size_t) c.sound];
        lane.length = c.length;
        lane.velocity[(size_t) c.step] = 100;
        lane.steps[(size_t) c.step].condition = (std::uint8_t) c.condition;
    }
    h.setPattern (0, pattern);
    h.runUntil (4 * bar - 1000);

    for (const auto& c : cases)
    {
        std::vector<std::int64_t> expected;
        for (int s : c.expectedSteps)
            expected.push_back (s * sixteenth);
        SCOPED_TRACE (zb::info (c.sound).code);
        expectTimes (h.noteOnTimes (note (c.sound)), expected);
    }

    // A stop and a new start count the passes from the start again: "1ST" plays once more.
    h.head.isPlaying = false;
    h.run (1);
    h.head.isPlaying = true;
    h.locate (0.0);
    const auto restart = h.samplesDone;
    h.run (2);
    expectTimes (h.noteOnTimes (note (zb::HT)), { 0, restart });
}

TEST (Sequencer, FirstBlockEverPlaysTheQueuedPattern)
{
    // A processor whose very first block already plays (the host was running when it was
    // inserted) starts like one that was stopped before: with the pattern that is selected.
    Harness h;
    withMidiOut (h);
    h.setPattern (0, patternWith ({ { zb::BD, { 0, 4, 8, 12 } } }));
    h.setPattern (4, patternWith ({ { zb::RS, { 0, 4, 8, 12 } } }));
    h.set ("pattern", 5.0f);
    h.locate (9.0); // bar 3, beat 2
    h.runUntil (2 * beat - 1000);

    EXPECT_TRUE (h.noteOnTimes (note (zb::BD)).empty());
    expectTimes (h.noteOnTimes (note (zb::RS)), { 0, beat });
    EXPECT_EQ (h.processor.playingSlotShown.load(), 4);
}

//==============================================================================
TEST (Sequencer, StandaloneTransportRunsAtTheTempoParameterAndRestartsFromZero)
{
    Harness h;
    withMidiOut (h);
    h.head.bpm = 0.0;         // a host clock that gives no tempo and does not play
    h.head.isPlaying = false;
    h.set ("tempo", 150.0f);  // a sixteenth is 4800 samples
    h.setPattern (0, patternWith ({ { zb::BD, { 0, 4 } } }));

    h.run (2);
    EXPECT_FALSE (h.processor.playing.load());
    h.processor.standalonePlay = true;
    const auto start = h.samplesDone;
    h.runUntil (start + 30000);
    EXPECT_TRUE (h.processor.playing.load());
    EXPECT_EQ (h.processor.hostTempo.load(), 0.0f);

    h.processor.standalonePlay = false;
    h.run (1);
    h.processor.standalonePlay = true;
    const auto again = h.samplesDone;
    h.run (1);

    expectTimes (h.noteOnTimes (note (zb::BD)), { start, start + 19200, again });
}

TEST (Sequencer, MidiInputPlaysDrumNotesAndHoldsFillAndBreak)
{
    Harness h;
    zb::Pattern empty;
    empty.feel = 4; // its even-bar fill phrase has nothing on the first sixteenth
    h.setPattern (0, empty);
    h.run (1, [] (std::int64_t, juce::MidiBuffer& midi)
    {
        for (int n = 35; n <= 59; ++n)
            midi.addEvent (juce::MidiMessage::noteOn (1 + n % 16, n, (juce::uint8) 90), n);
        midi.addEvent (juce::MidiMessage::noteOn (3, 76, (juce::uint8) 1), 100);
        midi.addEvent (juce::MidiMessage::noteOn (3, 77, (juce::uint8) 1), 100);
    });

    //                                  BD SD LT MT HT RS CP CH OH CY RD
    const std::array<int, zb::numSounds> hits { 2, 2, 2, 2, 2, 1, 1, 2, 1, 4, 3 };
    for (int v = 0; v < zb::numSounds; ++v)
        EXPECT_EQ (h.processor.hitCounts[(size_t) v].load(), hits[(size_t) v]) << zb::info (v).code;
    EXPECT_TRUE (h.processor.fillActive.load());
    EXPECT_TRUE (h.processor.breakActive.load());

    // A note-on with velocity 0 lets go, like a note-off.
    h.run (1, [] (std::int64_t, juce::MidiBuffer& midi)
    {
        midi.addEvent (juce::MidiMessage::noteOn (3, 76, (juce::uint8) 0), 0);
        midi.addEvent (juce::MidiMessage::noteOff (3, 77), 0);
    });
    EXPECT_FALSE (h.processor.fillActive.load());
    EXPECT_TRUE (h.processor.breakActive.load()); // latched until the next bar line
}
