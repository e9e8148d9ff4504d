// The audio thread and the message thread at work on one processor at the same time, as in a host:
// the point is to give ThreadSanitizer (scripts/sanitize tsan) every shared value to look at. In a
// normal build it checks that the editing reached the audio side and the playing went on.

#include <gtest/gtest.h>
#include "engine/plugin/ZumbrelProcessor.h"

#include <atomic>
#include <thread>

namespace
{
zb::Pattern patternFor (int salt)
{
    zb::Pattern p;
    p.feel = salt % 9;
    for (int v = 0; v < zb::numSounds; ++v)
    {
        auto& lane = p.lanes[(size_t) v];
        lane.length = 8 + (v + salt) % 25;
        for (int s = 0; s < zb::maxSteps; s += 1 + (v + salt) % 3)
            lane.velocity[(size_t) s] = (std::uint8_t) (30 + (s * 13 + salt) % 98);
    }
    return p;
}
} // namespace

TEST (ConcurrentProcessing, EditsWhileTheAudioThreadPlays)
{
    ZumbrelProcessor processor;
    for (const auto* id : { "fx_drive_on", "fx_crush_on", "fx_echo_on", "fx_space_on", "fx_pump_on" })
        processor.setParameterValue (id, 1.0f);
    processor.prepareToPlay (48000.0, 256);
    processor.standalonePlay = true;

    std::atomic<bool> done { false };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), 256);
        juce::MidiBuffer midi;
        midi.ensureSize (1024);
        for (int b = 0; b < 2000; ++b) // about ten seconds of audio
        {
            midi.clear();
            if (b % 9 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (10, 36 + b % 20, (juce::uint8) 90), b % 256);
            if (b % 200 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60 + (b / 200) % 4, (juce::uint8) 100), 0);
            processor.processBlock (buffer, midi);
            blocks = b + 1;
        }
        done = true;
    });

    // The message thread does what the editor and the host do meanwhile.
    int edit = 0;
    while (! done.load())
    {
        processor.setSlot (edit % 4, patternFor (edit), edit % 2 == 0);
        processor.setStep (edit % zb::numSounds, edit % 16, (std::uint8_t) (edit % 3 == 0 ? 0 : 100));
        processor.setParameterValue ("swing", (float) (50 + edit % 25));
        processor.setParameterValue ("fx_echo_time", (float) (edit % 7));
        processor.setParameterValue (ZumbrelProcessor::voiceParameter (edit % zb::numSounds, "tune"), (float) (edit % 24 - 12));
        processor.fillHold = edit % 5 == 0;
        processor.breakHold = edit % 11 == 0;
        processor.auditionRequest = edit % zb::numSounds;
        if (edit % 7 == 0)
        {
            processor.patterns().setChain ({ 0, 1, 2, 3 }, 4);
            processor.setChainOn (edit % 14 == 0);
        }
        if (edit % 3 == 0)
            processor.selectSlot (edit % 4);

        // What the editor's timer reads.
        juce::ignoreUnused (processor.playing.load(), processor.stepPosition.load(), processor.playingSlotShown.load(),
                            processor.chainPositionShown.load(), processor.peakLeft.exchange (0.0f), processor.pumpShown.load(),
                            processor.hitCounts[(size_t) (edit % zb::numSounds)].load(), processor.fillActive.load());
        ++edit;
        std::this_thread::sleep_for (std::chrono::microseconds (500));
    }
    audio.join();

    EXPECT_EQ (blocks.load(), 2000);
    EXPECT_GT (edit, 10);
    int hits = 0;
    for (const auto& count : processor.hitCounts)
        hits += count.load();
    EXPECT_GT (hits, 100);
}

// A host's worker saving and restoring the state, and building and dropping instances, while the
// message thread edits and runs its messages (the parameter state's timer writes the values into
// the state tree there). The same as the built plug-ins meet in tests/host, here in reach of
// scripts/sanitize tsan.
TEST (ConcurrentProcessing, StateCallsAndInstancesFromAHostsThread)
{
    ZumbrelProcessor processor;
    juce::MemoryBlock fresh, moved;
    processor.getStateInformation (fresh);
    processor.setParameterValue ("swing", 70.0f);
    processor.setSlot (1, patternFor (3), false);
    processor.getStateInformation (moved);

    std::atomic<bool> stop { false }, finished { false };
    std::atomic<int> rounds { 0 }, emptyStates { 0 };
    std::thread worker ([&]
    {
        for (int round = 0; ! stop.load(); ++round)
        {
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            if (saved.isEmpty())
                ++emptyStates;
            const auto& next = round % 2 == 0 ? moved : fresh;
            processor.setStateInformation (next.getData(), (int) next.getSize());
            if (round % 4 == 0)
            {
                ZumbrelProcessor rebuilt;
                rebuilt.setStateInformation (saved.getData(), (int) saved.getSize());
                rebuilt.prepareToPlay (48000.0, 256);
            }
            ++rounds;
        }
        finished = true;
    });

    const auto until = juce::Time::getMillisecondCounter() + 2000;
    for (int edit = 0; juce::Time::getMillisecondCounter() < until; ++edit)
    {
        processor.setParameterValue ("swing", (float) (50 + edit % 25));
        processor.setParameterValue (ZumbrelProcessor::voiceParameter (edit % zb::numSounds, "tune"), (float) (edit % 24 - 12));
        processor.setStep (edit % zb::numSounds, edit % 16, (std::uint8_t) (edit % 3 == 0 ? 0 : 100));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }
    // The worker's calls wait for this thread between its messages, so it keeps taking them.
    stop = true;
    while (! finished.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    worker.join();

    EXPECT_GT (rounds.load(), 10);
    EXPECT_EQ (emptyStates.load(), 0);
    processor.setStateInformation (moved.getData(), (int) moved.getSize());
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("swing")->load(), 70.0f);
    EXPECT_EQ (processor.patterns().slots()[1], patternFor (3));
}
