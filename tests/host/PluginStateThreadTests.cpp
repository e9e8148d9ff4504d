// Hosts save, restore and rebuild instances from threads of their own while the plug-in's message
// thread runs its parameter timer and the host's thread moves parameters: a validator at its
// strictest does exactly this. The LV2 host rebuilds the whole instance in prepareToPlay (state
// saved, instance destroyed and created, state restored), so construction and teardown race the
// message thread too.
#include "PluginFormats.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace zbhost
{
namespace
{
class PluginStateThreads : public testing::TestWithParam<Format>
{
};

TEST_P (PluginStateThreads, StateCallsAndRebuildsFromAWorkerWhileParametersMove)
{
    ZB_LOAD_OR_FAIL (plugin, GetParam());
    const auto parameters = ownParameters (*plugin);
    ASSERT_FALSE (parameters.empty());

    // Two states to alternate between: the fresh one and one with every parameter moved.
    const auto fresh = stateOf (*plugin);
    juce::Random random (77);
    for (auto* p : parameters)
        p->setValue (random.nextFloat());
    const auto moved = stateOf (*plugin);
    ASSERT_GT (fresh.getSize(), 0u);
    ASSERT_GT (moved.getSize(), 0u);

    TestPlayHead head;
    plugin->enableAllBuses();
    plugin->setPlayHead (&head);
    const auto channels = juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());

    std::atomic<bool> stop { false }, finished { false };
    std::atomic<int> rounds { 0 };
    std::atomic<bool> emptyState { false }, notFinite { false };

    // The host's worker: prepare (a rebuild for the LV2), a few blocks, save, restore.
    std::thread worker ([&]
    {
        juce::AudioBuffer<float> buffer (channels, hostBlockSize);
        juce::MidiBuffer midi;
        for (int round = 0; ! stop.load(); ++round)
        {
            plugin->prepareToPlay (hostSampleRate, hostBlockSize);
            for (int block = 0; block < 4; ++block)
            {
                buffer.clear();
                midi.clear();
                plugin->processBlock (buffer, midi);
                head.advance (hostBlockSize);
                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                    if (! std::isfinite (buffer.getMagnitude (ch, 0, hostBlockSize)))
                        notFinite = true;
            }
            plugin->releaseResources();

            if (stateOf (*plugin).getSize() == 0)
                emptyState = true;
            const auto& next = round % 2 == 0 ? moved : fresh;
            plugin->setStateInformation (next.getData(), (int) next.getSize());
            rounds.fetch_add (1);
        }
        finished = true;
    });

    // The host's message thread: parameters move while its own messages are handled, for a few
    // seconds and a good number of rounds (a round is slow under a sanitizer).
    constexpr int enoughRounds = 20;
    const auto started = juce::Time::getMillisecondCounter();
    while (juce::Time::getMillisecondCounter() < started + 3000 || rounds.load() < enoughRounds)
    {
        for (int i = 0; i < 8; ++i)
            parameters[(size_t) random.nextInt ((int) parameters.size())]->setValueNotifyingHost (random.nextFloat());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }
    // The host's own state calls wait for its message thread, so that keeps running to the end.
    stop = true;
    while (! finished.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    worker.join();

    EXPECT_FALSE (emptyState.load());
    EXPECT_FALSE (notFinite.load());

    // Still whole afterwards: a restored state reads back and the instance plays.
    plugin->setStateInformation (moved.getData(), (int) moved.getSize());
    const auto again = stateOf (*plugin);
    plugin->setStateInformation (again.getData(), (int) again.getSize());
    EXPECT_TRUE (stateOf (*plugin) == again);
    plugin->setPlayHead (nullptr);
    EXPECT_TRUE (runBlocks (*plugin, head, 8));
}

INSTANTIATE_TEST_SUITE_P (Formats, PluginStateThreads, testing::Values (vst3Format, lv2Format), formatName);
} // namespace
} // namespace zbhost
