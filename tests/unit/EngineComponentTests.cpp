// The engine's components on their own, without a processor around them: the sequencer fed a
// transport and a playlist, the pattern store and its hand-off, and a headless machine's state
// and offline render.

#include <gtest/gtest.h>

#include "engine/HeadlessMachine.h"
#include "engine/OfflineRender.h"
#include "engine/Sequencer.h"

#include <memory>
#include <vector>

namespace
{
struct SequencerRig
{
    zb::OwnedParameters parameters;
    zb::ParameterHandles handles;
    zb::PlayRequests requests;
    zb::LiveView live;
    zb::Sequencer sequencer { handles, requests, live };
    zb::Playlist playlist;

    static constexpr double rate = 48000.0;
    static constexpr int block = 480;

    SequencerRig()
    {
        // Exact positions: no swing, no human timing.
        parameters.setValue ("swing", 50.0f);
        parameters.setValue ("human_time", 0.0f);
        parameters.setValue ("human_vel", 0.0f);
        handles.bind (parameters);
        sequencer.prepare (rate);
    }

    // Runs blocks of a host playing at 120 BPM from ppq 0; returns (absolute sample, sound) per hit.
    std::vector<std::pair<std::int64_t, int>> play (int blocks)
    {
        std::vector<std::pair<std::int64_t, int>> hits;
        zb::Transport transport;
        transport.hasPosition = transport.hasPpq = transport.isPlaying = true;
        transport.bpm = 120.0;
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            transport.ppq = b * block * 120.0 / 60.0 / rate;
            midi.clear();
            sequencer.readMidiInput (midi);
            const auto timing = sequencer.readTransport (transport, block);
            sequencer.run (timing, playlist);
            const int count = sequencer.takeBlockTriggers (block);
            for (int i = 0; i < count; ++i)
                hits.emplace_back ((std::int64_t) b * block + sequencer.blockTrigger (i).offset, sequencer.blockTrigger (i).voice);
        }
        return hits;
    }
};
} // namespace

TEST (SequencerComponent, PlaysTheLanesOfTheQueuedPatternAtTheirSamples)
{
    SequencerRig rig;
    auto& pattern = rig.playlist.patterns[3];
    pattern.lanes[zb::BD].velocity = { 100, 0, 0, 0, 100 };
    pattern.lanes[zb::CH].velocity[2] = 100;
    pattern.lanes[zb::CH].steps[2].nudge = 50;   // half a sixteenth late
    rig.parameters.setValue ("pattern", 4.0f);

    const auto hits = rig.play (51); // beat 1 and beat 2 of the first bar

    // A sixteenth at 120 BPM and 48 kHz is 6000 samples.
    const std::vector<std::pair<std::int64_t, int>> expected { { 0, zb::BD }, { 15000, zb::CH }, { 24000, zb::BD } };
    EXPECT_EQ (hits, expected);
    EXPECT_EQ (rig.requests.queuedSlot.load(), 3);
    EXPECT_EQ (rig.live.playingSlotShown.load(), 3);
    EXPECT_TRUE (rig.live.playing.load());
}

TEST (SequencerComponent, StopsWithTheTransportAndForgetsItsPosition)
{
    SequencerRig rig;
    rig.playlist.patterns[0].lanes[zb::SD].velocity[0] = 100;
    EXPECT_FALSE (rig.play (3).empty());

    zb::Transport stopped;
    stopped.hasPosition = stopped.hasPpq = true;
    const auto timing = rig.sequencer.readTransport (stopped, SequencerRig::block);
    rig.sequencer.run (timing, rig.playlist);
    EXPECT_FALSE (rig.live.playing.load());
    EXPECT_EQ (rig.live.stepPosition.load(), -1);
}

TEST (PatternStoreComponent, HandsSlotsAndChainOverTogetherAndUndoes)
{
    zb::OwnedParameters parameters;
    zb::PlayRequests requests;
    zb::LiveView live;
    int changes = 0;
    zb::PatternStore store (parameters.tree(), parameters, requests, live, [&changes] { ++changes; });

    zb::Pattern pattern;
    pattern.lanes[zb::OH].velocity[6] = 127;
    store.pushUndoSnapshot();
    store.setSlot (5, pattern, false);
    store.setChain ({ 5, 5, 1 }, 3);
    EXPECT_EQ (changes, 2);
    EXPECT_EQ (parameters.tree()["chain"].toString(), "6 6 2");

    zb::Playlist taken;
    ASSERT_TRUE (store.handoff().takeInto (taken));
    EXPECT_TRUE (taken.patterns[5] == pattern);
    EXPECT_EQ (taken.chainLength, 3);
    EXPECT_FALSE (store.handoff().takeInto (taken)); // nothing new

    store.undoPatterns();
    EXPECT_TRUE (store.slot (5) == zb::Pattern {});
    ASSERT_TRUE (store.handoff().takeInto (taken));
    EXPECT_TRUE (taken.patterns[5] == zb::Pattern {});
    EXPECT_EQ (taken.chainLength, 3); // the chain is not part of undo
}

TEST (HeadlessMachine, KeepsItsStateThroughTheDocumentAndRendersIt)
{
    zb::HeadlessMachine original;
    auto& machine = original.machine();
    zb::Pattern pattern;
    pattern.lanes[zb::SD].velocity[4] = 100;
    machine.patterns().setSlot (2, pattern, false);
    machine.patterns().selectSlot (2);
    original.parameters().setValue ("swing", 63.0f);

    juce::MemoryBlock state;
    machine.saveState (state);

    zb::HeadlessMachine copy;
    copy.machine().loadState (state.getData(), state.getSize());
    EXPECT_TRUE (copy.machine().patterns().slot (2) == pattern);
    EXPECT_EQ (copy.machine().patterns().editSlot(), 2);
    EXPECT_FLOAT_EQ (copy.parameters().value ("swing"), 63.0f);

    // One bar of the snare on beat 2 at 120 BPM: it sounds from its step on, not before.
    zb::RenderRequest request;
    request.editSlot = 2;
    request.steps = 16;
    const auto audio = zb::renderOffline (state, request);
    ASSERT_EQ (audio.getNumSamples(), 96000);
    EXPECT_LT (audio.getMagnitude (0, 0, 23000), 1.0e-4f);
    EXPECT_GT (audio.getMagnitude (0, 24000, 4800), 0.01f);
}

// A wrapper that processes into a buffer of its own (the same memory every block) lets silent
// channels keep their zeros instead of being cleared again; what comes out must be what a machine
// hears whose host hands it a buffer full of rubbish in every block: through own outputs, an own
// output switched off, longer blocks (for which the wrapper moves its buffer) and shorter ones.
TEST (OutputClearing, AKeptBufferSoundsLikeAHostsBufferEveryBlock)
{
    constexpr int channels = 6;
    zb::KitMixer::OwnOutputs own;
    own.fill (-1);
    own[(size_t) zb::BD] = 2;
    own[(size_t) zb::SD] = 4;

    zb::Pattern pattern;
    for (int step : { 0, 8 })
        pattern.lanes[(size_t) zb::BD].velocity[(size_t) step] = 100;
    pattern.lanes[(size_t) zb::SD].velocity[4] = 100;
    pattern.lanes[(size_t) zb::CH].velocity[2] = 100;

    zb::HeadlessMachine kept, hosted;
    for (auto* headless : { &kept, &hosted })
    {
        headless->parameters().setValue (zb::voiceParameterId (zb::BD, "out"), 1.0f);
        headless->parameters().setValue (zb::voiceParameterId (zb::SD, "out"), 1.0f);
        headless->machine().patterns().setSlot (0, pattern, false);
        headless->machine().prepare (48000.0, 512);
    }
    kept.machine().engine().setOutputBufferIsKept (true);

    auto wrapperBuffer = std::make_unique<juce::AudioBuffer<float>> (channels, 256);
    wrapperBuffer->clear();
    juce::AudioBuffer<float> hostBuffer (channels, 512);
    std::int64_t done = 0;
    float kickOnItsOwn = 0.0f, kickOnMain = 0.0f;
    auto runBlock = [&] (int n, bool playing)
    {
        zb::Transport transport;
        transport.hasPosition = transport.hasPpq = true;
        transport.isPlaying = playing;
        transport.bpm = 120.0;
        transport.ppq = (double) done * 2.0 / 48000.0;
        juce::MidiBuffer midi;

        juce::AudioBuffer<float> keptView (wrapperBuffer->getArrayOfWritePointers(), channels, n);
        kept.machine().process (keptView, midi, transport, own);
        midi.clear();
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::fill (hostBuffer.getWritePointer (ch), 0.25f, 512);
        juce::AudioBuffer<float> hostView (hostBuffer.getArrayOfWritePointers(), channels, n);
        hosted.machine().process (hostView, midi, transport, own);

        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (keptView.getSample (ch, i), hostView.getSample (ch, i)) << "channel " << ch << " at " << done + i;
        kickOnItsOwn = std::max (kickOnItsOwn, keptView.getMagnitude (2, 0, n));
        done += n;
    };

    for (int b = 0; b < 40; ++b)
        runBlock (256, true);
    ASSERT_GT (kickOnItsOwn, 0.1f);

    // The kick's own output switched off: it goes to main, and its pair falls silent.
    for (auto* headless : { &kept, &hosted })
        headless->parameters().setValue (zb::voiceParameterId (zb::BD, "out"), 0.0f);
    for (int b = 0; b < 10; ++b)
        runBlock (256, true);

    // A block longer than the last: the wrapper moves its buffer, whose new memory holds anything
    // (even where zeros were known before a run of shorter blocks).
    auto moveWrapperBuffer = [&]
    {
        auto moved = std::make_unique<juce::AudioBuffer<float>> (channels, 512);
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::fill (moved->getWritePointer (ch), 0.5f, 512);
        wrapperBuffer = std::move (moved);
    };
    moveWrapperBuffer();
    for (int b = 0; b < 90; ++b)
    {
        const int n = b < 80 ? 512 : 128; // the second kick, at 48000, falls among the long blocks
        runBlock (n, true);
        kickOnMain = std::max (kickOnMain, wrapperBuffer->getMagnitude (0, 0, n));
    }
    EXPECT_GT (kickOnMain, 0.1f);
    moveWrapperBuffer();
    for (int b = 0; b < 4; ++b)
        runBlock (512, true);

    // A channel nobody writes (the kick's own pair, now off) is left as it is: not cleared again.
    for (int b = 0; b < 4; ++b)
        runBlock (128, false);
    wrapperBuffer->setSample (3, 7, 0.125f);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> keptView (wrapperBuffer->getArrayOfWritePointers(), channels, 128);
    kept.machine().process (keptView, midi, zb::Transport {}, own);
    EXPECT_EQ (keptView.getSample (3, 7), 0.125f);
}
