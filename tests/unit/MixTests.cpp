// The mix and the kit effects through the whole processor: what PUMP ducks, what CRUSH does to the
// output, where ECHO's repeats land, what a break does to SPACE, own outputs, the master gain and the
// hat choke. Two otherwise identical processors are compared where one setting makes the difference.

#include <gtest/gtest.h>

#include "tests/unit/ProcessorHarness.h"

#include <cmath>
#include <functional>
#include <memory>
#include <thread>

using zbtest::Harness;
using zbtest::patternWith;

namespace
{
constexpr std::int64_t sixteenth = 6000, beat = 24000, bar = 96000; // 48 kHz, 120 BPM
constexpr int allChannels = 2 * (1 + zb::numSounds);                 // main plus one pair per sound

using Setup = std::function<void (Harness&)>;

// A fresh processor with the colouring effects off, set up, played for `samples`.
std::unique_ptr<Harness> render (const zb::Pattern& pattern, std::int64_t samples, const Setup& setup = {}, int channels = 2)
{
    auto h = std::make_unique<Harness> (48000.0, 512, channels);
    zbtest::dryMix (*h);
    h->setPattern (0, pattern);
    if (setup)
        setup (*h);
    h->runUntil (samples);
    return h;
}

float maxDifference (const Harness& a, int channelA, const Harness& b, int channelB, std::int64_t from, std::int64_t to)
{
    float worst = 0.0f;
    for (auto i = from; i < to; ++i)
        worst = std::max (worst, std::abs (a.audio.getSample (channelA, (int) i) - b.audio.getSample (channelB, (int) i)));
    return worst;
}

// Full depth over half a note.
void pumpOn (Harness& h)
{
    h.set ("fx_pump_on", 1.0f);
    h.set ("fx_pump_amount", 100.0f);
    h.set ("fx_pump_time", 3.0f);
}

// The first sample at or after `from` where a's channel differs from b's by more than `threshold`.
std::int64_t firstDifference (const Harness& a, const Harness& b, int channel, std::int64_t from, float threshold)
{
    for (auto i = from; i < a.audio.getNumSamples(); ++i)
        if (std::abs (a.audio.getSample (channel, (int) i) - b.audio.getSample (channel, (int) i)) > threshold)
            return i;
    return -1;
}

// The first sample whose magnitude reaches this share of the channel's peak.
std::int64_t onset (const Harness& h, int channel, float share)
{
    const float threshold = share * h.peak (channel, 0, h.audio.getNumSamples());
    for (int i = 0; i < h.audio.getNumSamples(); ++i)
        if (std::abs (h.audio.getSample (channel, i)) >= threshold)
            return i;
    return -1;
}

} // namespace

//==============================================================================
TEST (Mix, PumpLeavesTheKickAlone)
{
    const auto kick = patternWith ({ { zb::BD, { 0, 4, 8, 12 } } });
    const auto pumped = render (kick, bar, pumpOn);
    const auto plain = render (kick, bar);

    EXPECT_GT (pumped->processor.pumpShown.load(), 0.9f);
    EXPECT_GT (plain->peak (0, 0, bar), 0.1f);
    EXPECT_LT (maxDifference (*pumped, 0, *plain, 0, 0, bar), 1.0e-5f);
}

TEST (Mix, PumpDucksTheOtherSoundsAfterEachKick)
{
    // Snares a sixteenth after each kick, at "1/2": deep in the dip.
    const auto groove = patternWith ({ { zb::BD, { 0, 4, 8, 12 } }, { zb::SD, { 1, 5, 9, 13 } } });
    const auto pumped = render (groove, bar, pumpOn);
    const auto plain = render (groove, bar);

    for (int b = 1; b < 4; ++b)
    {
        const auto snare = b * beat + sixteenth;
        EXPECT_LT (pumped->rms (0, snare, snare + 2000), 0.3f * plain->rms (0, snare, snare + 2000)) << "beat " << b;
    }
}

TEST (Mix, MidiOnlyKickStillPumps)
{
    // The kick only goes out as MIDI; a snare played by MIDI input (which always sounds) gets ducked.
    const auto kick = patternWith ({ { zb::BD, { 0, 4, 8, 12 } } });
    auto playSnares = [] (Harness& h)
    {
        h.set ("midi_out", 2.0f);
        h.run ((int) (bar / h.block), [&h] (std::int64_t b, juce::MidiBuffer& midi)
        {
            const auto at = beat + sixteenth; // a sixteenth after the kick on beat 2
            if (b == at / h.block)
                midi.addEvent (juce::MidiMessage::noteOn (10, 38, (juce::uint8) 110), (int) (at % h.block));
        });
    };
    const auto pumped = render (kick, 0, [&] (Harness& h) { pumpOn (h); playSnares (h); });
    const auto plain = render (kick, 0, playSnares);

    const auto snare = beat + sixteenth;
    EXPECT_GT (plain->rms (0, snare, snare + 2000), 0.01f);
    EXPECT_LT (pumped->rms (0, snare, snare + 2000), 0.3f * plain->rms (0, snare, snare + 2000));
    EXPECT_EQ (plain->peak (0, 0, beat), 0.0f); // the kicks themselves stay silent
}

//==============================================================================
TEST (Mix, CrushQuantisesTheMainOutputAndHoldsEachValue)
{
    // 4 bits give 8 levels per unit; 16 kHz at 48 kHz holds each value for three samples.
    const auto crash = patternWith ({ { zb::CY, { 0 } }, { zb::SD, { 2 } } }, 127);
    const auto h = render (crash, bar / 2, [] (Harness& x)
    {
        x.set ("fx_crush_on", 1.0f);
        x.set ("fx_crush_bits", 4.0f);
        x.set ("fx_crush_rate", 16000.0f);
        x.set ("fx_crush_mix", 100.0f);
    });

    int nonZero = 0;
    std::int64_t firstChange = -1;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < h->audio.getNumSamples(); ++i)
        {
            const float x = h->audio.getSample (ch, i);
            EXPECT_NEAR (x * 8.0f, std::round (x * 8.0f), 1.0e-4f) << "sample " << i;
            nonZero += x != 0.0f;
            if (i > 0 && std::abs (x - h->audio.getSample (ch, i - 1)) > 1.0e-4f)
            {
                if (firstChange < 0)
                    firstChange = i;
                EXPECT_EQ ((i - firstChange) % 3, 0) << "a held value changed early at " << i;
            }
        }
    EXPECT_GT (nonZero, 1000);
}

//==============================================================================
TEST (Mix, EchoRepeatsAfterThreeSixteenthsAtTheHostTempoLeftThenRight)
{
    auto setup = [] (bool echo)
    {
        return [echo] (Harness& h)
        {
            h.head.bpm = 124.0;
            h.setVoice (zb::RS, "echo", 100.0f);
            h.set ("fx_echo_on", echo ? 1.0f : 0.0f);
            h.set ("fx_echo_time", 3.0f); // "3/16"
            h.set ("fx_echo_feedback", 50.0f);
            h.set ("fx_echo_amount", 100.0f);
        };
    };
    const auto rim = patternWith ({ { zb::RS, { 0 } } });
    const auto wet = render (rim, 48000, setup (true));
    const auto dry = render (rim, 48000, setup (false));

    const double delay = 0.75 * 60.0 / 124.0 * 48000.0; // about 363 ms
    const auto left = firstDifference (*wet, *dry, 0, 0, 1.0e-4f);
    const auto right = firstDifference (*wet, *dry, 1, 0, 1.0e-4f);
    EXPECT_NEAR ((double) left, delay, 40.0);
    EXPECT_NEAR ((double) right, 2.0 * delay, 80.0);
}

//==============================================================================
class MixBreakOpensSpace : public ::testing::TestWithParam<std::pair<bool, float>> {};

TEST_P (MixBreakOpensSpace, BreakMakesTheReverbAudible)
{
    const auto [spaceOn, amount] = GetParam();
    auto setup = [spaceOn = spaceOn, amount = amount] (bool brk)
    {
        return [=] (Harness& h)
        {
            h.setVoice (zb::RS, "space", 50.0f);
            h.set ("fx_space_on", spaceOn ? 1.0f : 0.0f);
            h.set ("fx_space_amount", amount);
            h.set ("fx_space_size", 0.0f);
            h.processor.breakHold = brk;
        };
    };
    const auto rim = patternWith ({ { zb::RS, { 0 } } });
    const auto held = render (rim, bar / 2, setup (true));
    const auto normal = render (rim, bar / 2, setup (false));

    // Well after the dry rim shot has died away.
    const auto from = 12000, to = 36000;
    EXPECT_GT (held->rms (0, from, to), 1.0e-3f);
    EXPECT_GT (held->rms (0, from, to), 10.0f * normal->rms (0, from, to));
}

INSTANTIATE_TEST_SUITE_P (Table, MixBreakOpensSpace,
                          ::testing::Values (std::pair { false, 60.0f }, std::pair { true, 0.0f }),
                          [] (const auto& caseInfo) { return caseInfo.param.first ? std::string ("SpaceOnAtZero") : std::string ("SpaceOff"); });

//==============================================================================
TEST (Mix, KickOnItsOwnOutputLeavesMainAndStaysAligned)
{
    const auto kick = patternWith ({ { zb::BD, { 0 } } });
    const auto onMain = render (kick, bar / 2, {}, allChannels);
    const auto own = render (kick, bar / 2, [] (Harness& h) { h.setVoice (zb::BD, "out", 1.0f); }, allChannels);
    ASSERT_EQ (own->processor.getTotalNumOutputChannels(), allChannels);

    const int latency = own->processor.getLatencySamples();
    EXPECT_GT (latency, 0); // the drive's oversampler delays main even with DRIVE off

    EXPECT_EQ (own->peak (0, 0, bar / 2), 0.0f);
    EXPECT_EQ (own->peak (1, 0, bar / 2), 0.0f);
    EXPECT_EQ (onMain->peak (2, 0, bar / 2), 0.0f);
    EXPECT_GT (own->peak (2, 0, bar / 2), 0.1f);

    // Nothing before the latency, and the attack rises at the same samples as it does on main
    // (main's filters shape it slightly, so compare where it crosses a few levels).
    EXPECT_LT (own->peak (2, 0, latency), 1.0e-6f);
    for (const float share : { 0.05f, 0.2f, 0.5f, 0.9f })
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR ((double) onset (*own, 2 + ch, share), (double) onset (*onMain, ch, share), 1.0) << "at " << share;
}

// A host may switch an own output off (and on again): the sound then plays on main, and the
// channels that follow move down, so the next bus's pair is not written with the kick.
TEST (Mix, AnOwnOutputTheHostSwitchesOffSendsTheSoundToMain)
{
    const auto kick = patternWith ({ { zb::BD, { 0 } } });
    auto layoutWithKickBus = [] (const juce::AudioProcessor& p, bool on)
    {
        auto layout = p.getBusesLayout();
        layout.getChannelSet (false, 1 + zb::BD) = on ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::disabled();
        return layout;
    };

    auto h = std::make_unique<Harness> (48000.0, 512, allChannels - 2);
    zbtest::dryMix (*h);
    h->setVoice (zb::BD, "out", 1.0f);
    h->setPattern (0, kick);
    ASSERT_TRUE (h->processor.setBusesLayout (layoutWithKickBus (h->processor, false)));
    ASSERT_EQ (h->processor.getTotalNumOutputChannels(), allChannels - 2);
    h->runUntil (bar / 2);
    EXPECT_GT (h->peak (0, 0, bar / 2), 0.1f);
    for (int ch = 2; ch < allChannels - 2; ++ch)
        EXPECT_EQ (h->peak (ch, 0, bar / 2), 0.0f) << "channel " << ch;

    auto on = std::make_unique<Harness> (48000.0, 512, allChannels);
    zbtest::dryMix (*on);
    on->setVoice (zb::BD, "out", 1.0f);
    on->setPattern (0, kick);
    ASSERT_TRUE (on->processor.setBusesLayout (layoutWithKickBus (on->processor, false)));
    ASSERT_TRUE (on->processor.setBusesLayout (layoutWithKickBus (on->processor, true)));
    on->runUntil (bar / 2);
    EXPECT_EQ (on->peak (0, 0, bar / 2), 0.0f);
    EXPECT_GT (on->peak (2, 0, bar / 2), 0.1f);
}

TEST (Mix, OutputLevelAlsoLowersTheOwnOutputs)
{
    const auto kicks = patternWith ({ { zb::BD, { 0, 4 } } });
    auto setup = [] (float db)
    {
        return [db] (Harness& h)
        {
            h.setVoice (zb::BD, "out", 1.0f);
            h.set ("master_output", db);
        };
    };
    const auto loud = render (kicks, bar / 2, setup (0.0f), allChannels);
    const auto quiet = render (kicks, bar / 2, setup (-24.0f), allChannels);

    // The second kick, after the 30 ms ramp.
    const float ratio = quiet->peak (2, beat, 2 * beat) / loud->peak (2, beat, 2 * beat);
    EXPECT_NEAR (ratio, std::pow (10.0f, -24.0f / 20.0f), 0.002f);
}

// A host may move a sound's setting from any thread while nothing plays; the next hit must have it.
TEST (Mix, ASettingMovedWhileNothingSoundsReachesTheNextHit)
{
    const auto kick = patternWith ({ { zb::BD, { 8 } } });
    auto h = render (kick, 4 * 512);
    auto* level = h->processor.parameters.getParameter (ZumbrelProcessor::voiceParameter (zb::BD, "level"));
    ASSERT_NE (level, nullptr);
    std::thread host ([level] { level->setValueNotifyingHost (0.0f); });
    host.join();

    h->runUntil (bar);
    EXPECT_EQ (h->peak (0, 0, bar), 0.0f);
    EXPECT_GT (render (kick, bar)->peak (0, 0, bar), 0.1f);
}

// A sound at rest is not run block by block: its LFO owes the samples and catches up when the sound
// is hit, and before its settings change. The second snare must come out as if the LFO had run in
// every block, which the eager processor forces: a setting nobody hears moves in each of its
// blocks, and with it every resting sound catches up. The LFO's rate moves while the snare rests,
// and the stretch before must have run at the old rate: moved later, it sounds different.
TEST (Mix, ARestingSoundsLfoStandsWhereItWouldHadItRunEveryBlock)
{
    const auto snare = patternWith ({ { zb::SD, { 0, 11 } } });
    auto setup = [] (Harness& h)
    {
        h.setVoice (zb::SD, "decay", 0.0f);
        h.setVoice (zb::SD, "plfo", 100.0f);
        h.setVoice (zb::SD, "lfoshape", 3.0f); // "S&H": a new pitch at every cycle
        h.setVoice (zb::SD, "lforate", 7.0f);
    };
    // Both moments fall between the two snares.
    auto play = [&] (std::int64_t rateMovesAt, bool forceCatchUp)
    {
        auto h = render (snare, 0, setup);
        h->run ((int) (bar / 512), [&] (std::int64_t block, juce::MidiBuffer&)
        {
            if (block == rateMovesAt / 512)
                h->setVoice (zb::SD, "lforate", 3.3f);
            if (forceCatchUp)
                h->setVoice (zb::CY, "mute", (float) (block % 2)); // the crash never plays
        });
        return h;
    };
    const auto lazy = play (beat, false);
    const auto eager = play (beat, true);
    const auto movedLater = play (2 * beat, false);

    const auto end = lazy->audio.getNumSamples();
    const auto second = 11 * sixteenth;
    ASSERT_GT (lazy->peak (0, second, second + sixteenth), 0.1f);
    ASSERT_EQ (maxDifference (*lazy, 0, *movedLater, 0, 0, second), 0.0f);
    for (int channel : { 0, 1 })
    {
        EXPECT_EQ (maxDifference (*lazy, channel, *eager, channel, 0, end), 0.0f);
        EXPECT_GT (maxDifference (*lazy, channel, *movedLater, channel, second, end), 0.01f);
    }
}

// Once the voices have ended, only the effects' tails sound: the master gain and the meters must
// still reach them.
TEST (Mix, OutputLevelAndMetersReachTheEchoAfterTheVoicesHaveEnded)
{
    const auto rim = patternWith ({ { zb::RS, { 0 } } });
    const std::int64_t delay = 8 * sixteenth;
    auto setup = [] (float db)
    {
        return [db] (Harness& h)
        {
            h.setVoice (zb::RS, "echo", 100.0f);
            h.setVoice (zb::RS, "decay", 0.0f);
            h.set ("fx_echo_on", 1.0f);
            h.set ("fx_echo_time", 6.0f); // "1/2"
            h.set ("fx_echo_feedback", 50.0f);
            h.set ("fx_echo_amount", 100.0f);
            h.set ("master_output", db);
        };
    };
    const auto loud = render (rim, delay - 1024, setup (0.0f));
    const auto quiet = render (rim, delay - 1024, setup (-20.0f));
    ASSERT_EQ (loud->peak (0, delay - 8192, delay - 1024), 0.0f) << "the rim shot must be over before the repeats";

    loud->processor.peakLeft = 0.0f;
    loud->runUntil (3 * delay);
    quiet->runUntil (3 * delay);
    const float repeats = loud->peak (0, delay - 1024, 3 * delay);
    EXPECT_GT (repeats, 0.01f);
    EXPECT_NEAR (quiet->peak (0, delay - 1024, 3 * delay) / repeats, 0.1f, 0.001f);
    EXPECT_NEAR (loud->processor.peakLeft.load(), repeats, 1.0e-6f);
}

//==============================================================================
TEST (Mix, ClosedHatChokesTheOpenHatWithinSixMilliseconds)
{
    // The open hat on its own output, so the closed hat on main does not mix into what is measured.
    auto setup = [] (Harness& h)
    {
        h.setVoice (zb::OH, "out", 1.0f);
        h.setVoice (zb::OH, "decay", 100.0f);
    };
    const auto choked = render (patternWith ({ { zb::OH, { 0 } }, { zb::CH, { 1 } } }), bar / 2, setup, allChannels);
    const auto ringing = render (patternWith ({ { zb::OH, { 0 } } }), bar / 2, setup, allChannels);

    const int channel = 2 * (zb::OH + 1);
    const int latency = choked->processor.getLatencySamples();
    const auto chokeAt = sixteenth + latency;
    const auto sixMs = 288;

    EXPECT_LT (maxDifference (*choked, channel, *ringing, channel, 0, chokeAt - 2), 1.0e-6f);
    EXPECT_GT (ringing->rms (channel, chokeAt + sixMs, chokeAt + 4000), 0.01f);
    EXPECT_LT (choked->peak (channel, chokeAt + sixMs + 2, chokeAt + 4000), 1.0e-4f);
}
