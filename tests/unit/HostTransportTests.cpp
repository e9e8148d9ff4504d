// The sequencer under the transports real hosts give it: loops whose blocks are cut at the loop's
// end or run through it, with and without the loop points, counts-in before bar 1, a position that
// stands still, long blocks, a prepare while playing, and steps nudged early across a pattern
// change. Every row plays a score: each step once per pass, at the sample of its formula time.

#include <gtest/gtest.h>

#include "tests/unit/HostSimulator.h"

#include <algorithm>
#include <map>

using zbtest::HostSettings;
using zbtest::HostSimulator;

namespace
{
struct Hit
{
    double ppq;  // within the loop for looping hosts, else on the host's straight run
    int sound;
};

struct HostCase
{
    std::string name;
    HostSettings host;
    std::function<void (zb::DrumMachine&)> setUp;
    std::vector<Hit> score;      // repeated on every pass of a loop
    double playUntil = 0.0;      // quarter notes on a straight run; passes of a loop
    std::function<void (zb::DrumMachine&, std::int64_t sample)> duringPlay = {};
};

void PrintTo (const HostCase& row, std::ostream* os) { *os << row.name; }

struct Lane
{
    int sound;
    std::vector<int> steps;
    int nudge = 0;
    int condition = zb::always;
    int length = 16;
};

zb::Pattern patternOf (std::initializer_list<Lane> lanes)
{
    zb::Pattern pattern;
    for (const auto& lane : lanes)
    {
        auto& l = pattern.lanes[(size_t) lane.sound];
        l.length = lane.length;
        for (int s : lane.steps)
        {
            l.velocity[(size_t) s] = zb::velocityNormal;
            l.steps[(size_t) s].nudge = (std::int8_t) lane.nudge;
            l.steps[(size_t) s].condition = (std::uint8_t) lane.condition;
        }
    }
    return pattern;
}

// Kick and snare on the beats, a hat on the last sixteenth, a tom on the downbeat a fifth of a
// sixteenth early (so it sounds at the end of the pass before).
const zb::Pattern groove = patternOf ({ { zb::BD, { 0, 8 } }, { zb::SD, { 4, 12 } }, { zb::CH, { 15 } }, { zb::LT, { 0 }, -20 } });
const std::vector<Hit> grooveScore { { 0.0, zb::BD }, { 2.0, zb::BD }, { 1.0, zb::SD }, { 3.0, zb::SD }, { 3.75, zb::CH }, { 3.95, zb::LT } };

std::function<void (zb::DrumMachine&)> playing (zb::Pattern pattern)
{
    return [pattern] (zb::DrumMachine& m) { m.patterns().setSlot (0, pattern, false); };
}

std::function<void (zb::DrumMachine&)> chainOf (zb::Pattern first, zb::Pattern second)
{
    return [first, second] (zb::DrumMachine& m)
    {
        m.patterns().setSlot (0, first, false);
        m.patterns().setSlot (1, second, false);
        m.patterns().setChain ({ 0, 1 }, 2);
        m.patterns().setChainOn (true);
    };
}

HostSettings loopingHost (double rate, double bpm, double loopStart, double loopEnd, bool cuts, bool reports, int block = 512)
{
    HostSettings host;
    host.rate = rate;
    host.bpm = bpm;
    host.block = block;
    host.hasLoop = true;
    host.loop = { loopStart, loopEnd, cuts, reports };
    return host;
}

HostSettings straightHost (double startPpq, int block = 512, double rate = 48000.0, double bpm = 120.0)
{
    HostSettings host;
    host.rate = rate;
    host.bpm = bpm;
    host.block = block;
    host.startPpq = startPpq;
    return host;
}

std::string rateAndTempo (double rate, double bpm)
{
    return std::to_string ((int) (rate / 100.0)) + "At" + std::to_string ((int) bpm);
}

std::vector<HostCase> hostCases()
{
    std::vector<HostCase> cases;

    // One-bar loops whose length in samples the host rounds up (44.1 kHz at 124 and 128 BPM, 48 kHz
    // at 140, 96 kHz at 174), blocks cut at the loop's end, with and without the loop points.
    for (const auto& [rate, bpm] : { std::pair { 44100.0, 124.0 }, { 44100.0, 128.0 }, { 48000.0, 140.0 }, { 96000.0, 174.0 } })
        for (const bool reports : { true, false })
            cases.push_back ({ "CutLoop" + rateAndTempo (rate, bpm) + (reports ? "" : "Unreported"),
                               loopingHost (rate, bpm, 0.0, 4.0, true, reports), playing (groove), grooveScore, 3 });

    // A loop of bar 3 at a tempo whose bar is a fraction of a sample short of a whole number.
    {
        auto score = grooveScore;
        for (auto& hit : score)
            hit.ppq += 8.0;
        cases.push_back ({ "CutLoopOfBar3", loopingHost (48000.0, 140.0, 8.0, 12.0, true, true), playing (groove), score, 3 });
    }

    // Hosts that run a block through the loop's end: the loop's first step plays where the loop
    // comes round, not the step after the loop's end.
    cases.push_back ({ "UncutLoopOfThreeBeats", loopingHost (48000.0, 120.0, 0.0, 3.0, false, true),
                       playing (patternOf ({ { zb::BD, { 0 } }, { zb::SD, { 8 } }, { zb::RS, { 12 } }, { zb::LT, { 0 }, -20 } })),
                       { { 0.0, zb::BD }, { 2.0, zb::SD }, { 2.95, zb::LT } }, 3 });
    cases.push_back ({ "UncutOneBarLoopOf32Steps", loopingHost (44100.0, 124.0, 0.0, 4.0, false, true, 1000),
                       playing (patternOf ({ { zb::BD, { 0 } }, { zb::SD, { 16 }, 0, zb::always, 32 } })), { { 0.0, zb::BD } }, 3 });
    cases.push_back ({ "UncutLoopInLongBlocks", loopingHost (96000.0, 174.0, 0.0, 4.0, false, true, 4096), playing (groove),
                       grooveScore, 3 });

    // A count-in before bar 1: bar 1 plays the chain's first box with its "1ST" steps, as if the
    // host had started at 0.
    for (const double start : { -0.001, -1.0, -4.0 })
    {
        const auto first = patternOf ({ { zb::BD, { 0 } }, { zb::CP, { 4 }, 0, zb::firstOnly } });
        const auto second = patternOf ({ { zb::SD, { 0 } } });
        cases.push_back ({ "CountInFrom" + std::to_string ((int) std::round (-start * 1000.0)) + "Thousandths",
                           straightHost (start), chainOf (first, second),
                           { { 0.0, zb::BD }, { 1.0, zb::CP }, { 4.0, zb::SD }, { 8.0, zb::BD }, { 9.0, zb::CP } }, 11.5 });
    }

    // A host that says it plays while its position stands still.
    {
        auto host = straightHost (0.0);
        host.standsStill = true;
        cases.push_back ({ "PositionStandingStill", host, playing (patternOf ({ { zb::BD, { 0 } }, { zb::CH, { 1 } } })),
                           { { 0.0, zb::BD } }, 8 * 512 * 120.0 / 60.0 / 48000.0 });
    }

    // Blocks longer than a sixteenth: every note (and its note-off) at its own sample.
    for (const auto& [rate, bpm] : { std::pair { 48000.0, 120.0 }, { 44100.0, 113.93 } })
    {
        std::vector<Hit> score;
        for (int s = 0; s < 32; ++s)
            score.push_back ({ s / 4.0, zb::CH });
        cases.push_back ({ "LongBlocks" + rateAndTempo (rate, bpm), straightHost (0.0, 8192, rate, bpm),
                           playing (patternOf ({ { zb::CH, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 } } })),
                           score, 7.9 });
    }

    // A prepare while playing, with another pattern queued: the playing one plays its bar out.
    cases.push_back ({ "PrepareWhilePlayingWithAPatternQueued", straightHost (0.0),
                       [] (zb::DrumMachine& m)
                       {
                           m.patterns().setSlot (0, patternOf ({ { zb::BD, { 0, 4, 8, 12 } } }), false);
                           m.patterns().setSlot (1, patternOf ({ { zb::SD, { 0, 4, 8, 12 } } }), false);
                       },
                       { { 0.0, zb::BD }, { 1.0, zb::BD }, { 2.0, zb::BD }, { 3.0, zb::BD },
                         { 4.0, zb::SD }, { 5.0, zb::SD }, { 6.0, zb::SD }, { 7.0, zb::SD } },
                       7.9,
                       [] (zb::DrumMachine& m, std::int64_t sample)
                       {
                           if (sample == 30208) // bar 1, beat 2
                               m.patterns().selectSlot (1);
                           if (sample == 40448)
                               m.prepare (48000.0, 512);
                       } });

    // Steps nudged early across a pattern change: the early downbeat is the new pattern's.
    {
        const auto first = patternOf ({ { zb::BD, { 0 }, -50 }, { zb::SD, { 8 } } });
        const auto second = patternOf ({ { zb::RS, { 0 }, -50 }, { zb::CP, { 8 } } });
        cases.push_back ({ "EarlyStepAcrossAQueuedSwitch", straightHost (0.0),
                           [first, second] (zb::DrumMachine& m)
                           {
                               m.patterns().setSlot (0, first, false);
                               m.patterns().setSlot (1, second, false);
                           },
                           { { 2.0, zb::SD }, { 3.875, zb::RS }, { 6.0, zb::CP }, { 7.875, zb::RS }, { 10.0, zb::CP } }, 11.0,
                           [] (zb::DrumMachine& m, std::int64_t sample)
                           {
                               if (sample == 30208)
                                   m.patterns().selectSlot (1);
                           } });
        cases.push_back ({ "EarlyStepAcrossAChainAdvance", straightHost (0.0), chainOf (first, second),
                           { { 2.0, zb::SD }, { 3.875, zb::RS }, { 6.0, zb::CP }, { 7.875, zb::BD }, { 10.0, zb::SD } }, 11.0 });
    }
    return cases;
}

class HostTransport : public ::testing::TestWithParam<HostCase> {};

TEST_P (HostTransport, PlaysEveryStepOncePerPassAtItsTime)
{
    const auto& row = GetParam();
    zb::HeadlessMachine headless;
    auto& machine = headless.machine();
    HostSimulator host (headless, row.host);
    row.setUp (machine);

    const int passes = row.host.hasLoop ? (int) row.playUntil : 1;
    const auto samples = row.host.hasLoop ? passes * host.loopSamples() : host.sampleOf (row.playUntil);
    host.run (samples, [&] (std::int64_t sample) { if (row.duringPlay) row.duringPlay (machine, sample); });

    // Note-ons by MIDI note, in time order: what was played and what the score asks for.
    std::map<int, std::vector<std::int64_t>> played, expected;
    for (const auto& note : host.notes)
        if (note.on)
            played[note.note].push_back (note.sample);
    for (int pass = 0; pass < passes; ++pass)
        for (const auto& hit : row.score)
            if (const auto sample = host.sampleOf (hit.ppq, pass); sample >= 0 && sample < host.samplesDone())
                expected[zb::info (hit.sound).midiNote].push_back (sample);
    for (auto& [note, samplesOfNote] : expected)
        std::sort (samplesOfNote.begin(), samplesOfNote.end());

    for (const auto& [note, want] : expected)
    {
        const auto& got = played[note];
        SCOPED_TRACE ("MIDI note " + std::to_string (note));
        ASSERT_EQ (got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_NEAR ((double) got[i], (double) want[i], 1.0) << "hit " << i;
    }
    for (const auto& [note, got] : played)
        EXPECT_TRUE (expected.count (note) > 0) << "MIDI note " << note << " played " << got.size() << " times, not in the score";

    // Every note ends when due, or where the same note plays again if that comes first.
    std::map<int, std::vector<zbtest::HostNote>> byNote;
    for (const auto& note : host.notes)
        byNote[note.note].push_back (note);
    for (const auto& [note, events] : byNote)
        for (size_t i = 0; i < events.size(); ++i)
        {
            if (! events[i].on)
                continue;
            auto due = events[i].sample + host.noteLength();
            for (size_t j = i + 1; j < events.size(); ++j)
                if (events[j].on)
                {
                    due = std::min (due, events[j].sample);
                    break;
                }
            if (due >= host.samplesDone())
                continue;
            ASSERT_LT (i + 1, events.size()) << "MIDI note " << note << " at " << events[i].sample << " never ends";
            EXPECT_FALSE (events[i + 1].on) << "MIDI note " << note << " at " << events[i].sample;
            EXPECT_EQ (events[i + 1].sample, due) << "note-off of MIDI note " << note << " played at " << events[i].sample;
        }
}

INSTANTIATE_TEST_SUITE_P (Hosts, HostTransport, ::testing::ValuesIn (hostCases()),
                          [] (const auto& caseInfo) { return caseInfo.param.name; });
} // namespace
