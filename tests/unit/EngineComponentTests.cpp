// The engine's components on their own, without a processor around them: the sequencer fed a
// transport and a playlist, the pattern store and its hand-off, and a headless machine's state
// and offline render.

#include <gtest/gtest.h>

#include "engine/HeadlessMachine.h"
#include "engine/OfflineRender.h"
#include "engine/Sequencer.h"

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
