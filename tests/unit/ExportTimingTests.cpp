// Exported audio holds exactly one pass: every step once, the loop's first downbeat heard once like
// every other, and nothing after the end of a song, at every rate and tempo.

#include <gtest/gtest.h>

#include "engine/HeadlessMachine.h"
#include "engine/OfflineRender.h"

#include <cmath>
#include <vector>

namespace
{
float peakOf (const juce::AudioBuffer<float>& audio, int from, int length)
{
    from = juce::jlimit (0, audio.getNumSamples(), from);
    length = juce::jlimit (0, audio.getNumSamples() - from, length);
    return std::max (audio.getMagnitude (0, from, length), audio.getMagnitude (1, from, length));
}

float decibels (float ratio) { return 20.0f * std::log10 (ratio); }

class ExportTiming : public ::testing::TestWithParam<std::tuple<double, double>> {};

TEST_P (ExportTiming, HoldsOnePassWithEveryStepOnce)
{
    const auto [rate, bpm] = GetParam();
    const double samplesPerStep = 0.25 * 60.0 / bpm * rate;

    // A kick on the beats 1 and 3 of a bar, the voice alone, in loops of one bar and of two.
    zb::HeadlessMachine source;
    auto& parameters = source.parameters();
    for (const auto* id : { "fx_drive_on", "fx_crush_on", "fx_echo_on", "fx_space_on", "fx_pump_on" })
        parameters.setValue (id, 0.0f);
    parameters.setValue ("human_vel", 0.0f);
    parameters.setValue ("human_time", 0.0f);
    zb::Pattern pattern;
    pattern.lanes[zb::BD].velocity[0] = pattern.lanes[zb::BD].velocity[8] = zb::velocityNormal;
    source.machine().patterns().setSlot (0, pattern, false);

    zb::RenderRequest request;
    request.tempo = bpm;
    request.sampleRate = rate;
    juce::MemoryBlock state;
    source.machine().saveState (state);
    std::vector<juce::AudioBuffer<float>> loops;
    for (const int bars : { 1, 2 })
    {
        request.steps = 16 * bars;
        loops.push_back (zb::renderOffline (state, request));
        ASSERT_EQ (loops.back().getNumSamples(), (int) std::floor (request.steps * samplesPerStep));
    }

    // The same two bars as a song: it starts from nothing and has no loop to come round, so each of
    // its kicks is heard once. Every hit of a voice varies a little by chance, the same way in both
    // renders as long as both play the same hits: the loop's kicks match the song's one by one.
    source.machine().patterns().setChain ({ 0, 0 }, 2);
    source.machine().patterns().setChainOn (true);
    source.machine().saveState (state);
    request.songMode = true;
    request.steps = 32;
    const auto song = zb::renderOffline (state, request);
    const int end = (int) std::floor (32 * samplesPerStep);
    ASSERT_GE (song.getNumSamples(), end);

    const int window = (int) (0.01 * rate);
    auto hitPeak = [&] (const juce::AudioBuffer<float>& audio, int step) { return peakOf (audio, (int) std::lround (step * samplesPerStep), window); };
    for (const int step : { 0, 8, 16, 24 })
    {
        ASSERT_GT (hitPeak (song, step), 0.05f) << "the song's kick on step " << step;
        for (const auto& loop : loops)
        {
            if (step < loop.getNumSamples() / samplesPerStep)
            {
                EXPECT_NEAR (decibels (hitPeak (loop, step) / hitPeak (song, step)), 0.0f, 0.5f)
                    << "the kick on step " << step << " of a loop of " << loop.getNumSamples() << " samples";
            }
        }
    }

    // After the song's end only the last kick's decay sounds.
    const int tenth = (int) (0.1 * rate);
    EXPECT_LE (peakOf (song, end, tenth), peakOf (song, end - tenth, tenth));
}

INSTANTIATE_TEST_SUITE_P (RatesAndTempos, ExportTiming,
                          ::testing::Combine (::testing::Values (44100.0, 48000.0, 96000.0),
                                              ::testing::Values (60.0, 75.0, 90.0, 100.0, 120.0, 124.0, 150.0, 180.0, 200.0)),
                          [] (const auto& caseInfo)
                          {
                              return std::to_string ((int) std::get<0> (caseInfo.param)) + "HzAt"
                                   + std::to_string ((int) std::get<1> (caseInfo.param)) + "Bpm";
                          });
} // namespace
