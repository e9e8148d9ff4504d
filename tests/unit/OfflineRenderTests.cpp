/*
 * Tests ZumbrelProcessor::renderAudio, which renders the current groove offline into a stereo
 * buffer and reports the sample rate it used. Live prepares an instance at 48 kHz in 512-sample
 * blocks and fixes the tempo, and its render checks the reported rate. The tests pin the export
 * length in pattern mode (whole bars, with the tail wrapped to the start) and in song mode (the
 * chain plus a decay trimmed in whole blocks). They also check that single sounds sum to the kit,
 * that the pump follows unheard sounds, and that rendering leaves the live instance as it was.
 */
#include <gtest/gtest.h>
#include "engine/plugin/ZumbrelProcessor.h"

namespace
{
constexpr double rate = 48000.0;

// A live instance as a host would have it: prepared, at a fixed tempo, the default groove in pattern 1.
struct Live
{
    explicit Live (float tempo = 124.0f)
    {
        p.prepareToPlay (rate, 512);
        p.setParameterValue ("tempo", tempo);
    }

    // A sound of -1 renders the whole kit; any other value is a sound index and renders that sound
    // alone, as the loop over zb::numSounds uses it.
    juce::AudioBuffer<float> render (int sound = -1)
    {
        double used = 0.0;
        auto buffer = p.renderAudio (sound, used);
        EXPECT_EQ (used, rate);
        return buffer;
    }

    // The bar count is a property on the state tree rather than a host parameter, and
    // getExportBars reads it back.
    void setBars (int bars) { p.parameters.state.setProperty ("exportBars", bars, nullptr); }

    ZumbrelProcessor p;
};

// Peak of either channel over [from, to), with both bounds clamped into the buffer so windows near
// the ends stay valid: on a 50-sample buffer, from -10 and to 100 read samples 0 to 49.
float peak (const juce::AudioBuffer<float>& b, int from, int to)
{
    from = juce::jlimit (0, b.getNumSamples(), from);
    to = juce::jlimit (from, b.getNumSamples(), to);
    return std::max (b.getMagnitude (0, from, to - from), b.getMagnitude (1, from, to - from));
}

float peak (const juce::AudioBuffer<float>& b) { return peak (b, 0, b.getNumSamples()); }

// A step is a sixteenth, a quarter of a beat: at 124 BPM, 16 steps give floor (16 × 0.25 × 60 /
// 124 × 48000) = floor (92903.2) = 92903 frames, the one-bar case below.
int samplesForSteps (double steps, double tempo) { return (int) std::floor (steps * 0.25 * 60.0 / tempo * rate); }

zb::Pattern patternWith (std::initializer_list<std::pair<int, int>> soundAndStep)
{
    zb::Pattern p;
    for (const auto& [sound, step] : soundAndStep)
        p.lanes[(size_t) sound].velocity[(size_t) step] = zb::velocityNormal;
    return p;
}

void effectsOff (ZumbrelProcessor& p)
{
    for (const char* id : { "fx_drive_on", "fx_crush_on", "fx_echo_on", "fx_space_on", "fx_pump_on" })
        p.setParameterValue (id, 0.0f);
}
} // namespace

TEST (OfflineRender, ExportBarsAcceptsOnlyOneTwoFourOrEight)
{
    // Nothing stored gives 4; 1, 2, 4 and 8 are kept; 3, 0, 16, -2 and the word "two" fall back to
    // 4; the text "8" reads as 8.
    const std::pair<juce::var, int> cases[] = { { juce::var(), 4 }, { 1, 1 }, { 2, 2 }, { 4, 4 }, { 8, 8 }, { 3, 4 },
                                                { 0, 4 }, { 16, 4 }, { -2, 4 }, { "8", 8 }, { "two", 4 } };
    for (const auto& [stored, expected] : cases)
    {
        ZumbrelProcessor p;
        if (! stored.isVoid())
            p.parameters.state.setProperty ("exportBars", stored, nullptr);
        EXPECT_EQ (p.getExportBars(), expected) << stored.toString();
    }
}

TEST (OfflineRender, PatternLastsExactlyTheExportLength)
{
    struct Case { float tempo; int bars; int frames; };
    // Whole bars of steps with no tail added: 4 bars at 120 BPM are 64 × 0.25 × 60 / 120 × 48000 =
    // 384000 frames, at 124 BPM floor (371612.9) = 371612.
    for (const auto& c : { Case { 124.0f, 4, 371612 }, Case { 120.0f, 4, 384000 }, Case { 124.0f, 1, 92903 } })
    {
        Live live (c.tempo);
        live.setBars (c.bars);
        const auto buffer = live.render();
        EXPECT_EQ (buffer.getNumChannels(), 2);
        EXPECT_EQ (buffer.getNumSamples(), c.frames) << c.tempo << " BPM, " << c.bars << " bars";
        EXPECT_GT (peak (buffer), 0.05f);
    }
}

TEST (OfflineRender, HitOnTheLastSixteenthRingsAtTheStart)
{
    // One bar is shorter than the tail, so only a bar's worth of tail can come round.
    for (const int bars : { 1, 4 })
    {
        Live live;
        effectsOff (live.p);
        live.setBars (bars);
        // The open hat sits on step 15, the last sixteenth, so its ring runs past the end of the
        // export and must reappear in the first samples.
        live.p.setSlot (0, patternWith ({ { zb::OH, 15 } }), false);
        const auto buffer = live.render();
        ASSERT_EQ (buffer.getNumSamples(), samplesForSteps (16.0 * bars, 124.0));

        // Nothing plays before the first hat but what comes round from the end.
        EXPECT_GT (peak (buffer, 0, 256), 1.0e-3f) << bars << " bars";
    }
}

TEST (OfflineRender, SingleSoundsAddUpToTheKit)
{
    Live live;
    live.setBars (1);
    effectsOff (live.p);
    // Space and pump stay on, so the sum also checks that a single-sound render runs the shared
    // effects as the kit render does.
    live.p.setParameterValue ("fx_space_on", 1.0f);
    live.p.setParameterValue ("fx_pump_on", 1.0f);
    // The accent and the 50 % chance step mean the sum only matches if every single-sound render
    // makes the same chance draws as the kit render.
    auto pattern = live.p.patterns().slots()[0];
    pattern.lanes[zb::RD].velocity[3] = zb::velocityAccent;
    pattern.lanes[zb::CP].steps[4].chance = 50;
    live.p.setSlot (0, pattern, false);

    const auto kit = live.render();
    juce::AudioBuffer<float> sum (2, kit.getNumSamples());
    sum.clear();
    for (int v = 0; v < zb::numSounds; ++v)
    {
        const auto single = live.render (v);
        ASSERT_EQ (single.getNumSamples(), kit.getNumSamples());
        for (int ch = 0; ch < 2; ++ch)
            sum.addFrom (ch, 0, single, ch, 0, single.getNumSamples());
    }

    float largest = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kit.getNumSamples(); ++i)
            largest = std::max (largest, std::abs (kit.getSample (ch, i) - sum.getSample (ch, i)));
    EXPECT_GT (peak (kit), 0.05f);
    EXPECT_LT (largest, 1.0e-4f);
}

TEST (OfflineRender, SongCoversTheChainAndEndsWithItsDecayInWholeBlocks)
{
    Live live;
    effectsOff (live.p);
    live.p.setSlot (0, patternWith ({ { zb::BD, 0 }, { zb::BD, 8 } }), false);
    // The kick's 16-step lane plays on cycle steps 14 and 30, just before the song ends.
    auto second = patternWith ({ { zb::BD, 14 }, { zb::SD, 20 } });
    second.lanes[zb::SD].length = 24;
    live.p.setSlot (1, second, false);
    // Two boxes of slot 0, then one of slot 1, whose box lasts 32 steps in the music count below;
    // the second argument is the chain's length.
    live.p.patterns().setChain ({ 0, 0, 1 }, 3);
    live.p.setChainOn (true);
    live.setBars (1); // ignored in song mode

    const auto buffer = live.render();
    const int music = samplesForSteps (16 + 16 + 32, 124.0);
    const int tail = (int) (3.0 * rate);
    const int frames = buffer.getNumSamples();
    EXPECT_GT (frames, music);
    EXPECT_LT (frames, music + tail);
    // The decay is cut from music plus a 3 s tail in whole 512-sample blocks, and the last block
    // kept must still be audible above 3e-5.
    EXPECT_EQ ((music + tail - frames) % 512, 0);
    EXPECT_GE (peak (buffer, frames - 512, frames), 3.0e-5f);

    // The snare of the 24-step lane, late in the 32-step cycle of the last box.
    const int snare = samplesForSteps (32 + 20, 124.0);
    EXPECT_GT (peak (buffer, snare, snare + 2000), 0.05f);
}

TEST (OfflineRender, SnareAloneIsStillDuckedByTheUnheardKick)
{
    // Kick and snare share step 4 and the snare also plays alone on step 2; humanising is off so
    // both renders place and weigh the hits alike.
    auto snareAlone = [] (bool pump)
    {
        Live live;
        effectsOff (live.p);
        live.p.setParameterValue ("human_vel", 0.0f);
        live.p.setParameterValue ("human_time", 0.0f);
        live.p.setParameterValue ("fx_pump_on", pump ? 1.0f : 0.0f);
        live.p.setParameterValue ("fx_pump_amount", 100.0f);
        live.setBars (1);
        live.p.setSlot (0, patternWith ({ { zb::BD, 4 }, { zb::SD, 4 }, { zb::SD, 2 } }), false);
        return live.render (zb::SD);
    };
    const auto ducked = snareAlone (true);
    const auto plain = snareAlone (false);

    // The duck takes a couple of milliseconds to close, so look just after the snare's onset.
    auto level = [] (const juce::AudioBuffer<float>& b, int step)
    {
        // 240 samples is 5 ms at 48 kHz past the step; the window is 4000 samples, about 83 ms,
        // with both channels' RMS added.
        const int from = samplesForSteps (step, 124.0) + 240;
        return b.getRMSLevel (0, from, 4000) + b.getRMSLevel (1, from, 4000);
    };
    EXPECT_GT (level (plain, 4), 0.01f);
    EXPECT_LT (level (ducked, 4), 0.5f * level (plain, 4));
    EXPECT_NEAR (level (ducked, 2), level (plain, 2), 1.0e-5f);
}

TEST (OfflineRender, MidiOnlyInTheLiveInstanceStillRendersSound)
{
    Live live;
    // Value 2 is MIDI ONLY, as the parameter texts test shows; the render must still give audio
    // for the mix and for the kick on its own output.
    live.p.setParameterValue ("midi_out", 2.0f);
    live.p.setOwnOutput (zb::BD, true);
    live.p.setParameterValue ("fill", 1.0f);
    EXPECT_GT (peak (live.render()), 0.05f);
    EXPECT_GT (peak (live.render (zb::BD)), 0.05f);
}

TEST (OfflineRender, LeavesTheLiveInstanceUntouched)
{
    Live live;
    live.p.setParameterValue ("midi_out", 1.0f);
    // Slot 3 becomes the edited slot while the pattern parameter stays at its default; it holds no
    // kick, so a silent kick render below shows slot 3 was rendered.
    live.p.patterns().setEditSlot (3);
    live.p.setSlot (3, patternWith ({ { zb::SD, 0 }, { zb::CH, 2 } }), false);
    juce::MemoryBlock before, after;
    live.p.getStateInformation (before);

    const auto buffer = live.render();
    live.p.getStateInformation (after);
    EXPECT_EQ (before, after);
    EXPECT_EQ (live.p.patterns().editSlot(), 3);
    EXPECT_FALSE (live.p.playing.load());
    for (const auto& count : live.p.hitCounts)
        EXPECT_EQ (count.load(), 0);
    // The edited pattern is the one rendered, not the one the parameter names.
    EXPECT_GT (peak (buffer), 0.05f);
    EXPECT_EQ (peak (live.render (zb::BD)), 0.0f);
}

TEST (OfflineRender, NeverPreparedInstanceRendersAtFortyEightKilohertz)
{
    ZumbrelProcessor never;
    // Without prepareToPlay the render uses 48 kHz; the default four bars at 120 BPM give 384000
    // frames.
    never.setParameterValue ("tempo", 120.0f);
    double used = 0.0;
    const auto buffer = never.renderAudio (-1, used);
    EXPECT_EQ (used, 48000.0);
    EXPECT_EQ (buffer.getNumSamples(), 384000);
}
