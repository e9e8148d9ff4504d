// Running the loaded plug-in's audio callback with a playing transport, as a host's audio thread would.
#include "PluginFormats.h"

namespace zbhost
{
namespace
{
class PluginProcess : public testing::TestWithParam<Format>
{
};

TEST_P (PluginProcess, PlaysBlocksWithTransportAndMidi)
{
    ZB_LOAD_OR_FAIL (plugin, GetParam());

    TestPlayHead head;
    EXPECT_TRUE (runBlocks (*plugin, head, 40));
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 24);

    // Stopping the transport and preparing again, as a host does after a settings change.
    head.isPlaying = false;
    EXPECT_TRUE (runBlocks (*plugin, head, 4));
    head.isPlaying = true;
    head.timeInSamples = 0;
    EXPECT_TRUE (runBlocks (*plugin, head, 8));
}

// A host's buffer may hold anything, and the LV2 wrapper's own buffer moves when a block is longer
// than the last: whatever the block sizes, every own output that is off must come out as silence,
// while main plays.
TEST_P (PluginProcess, OwnOutputsThatAreOffStaySilentWhateverTheBlocks)
{
    ZB_LOAD_OR_FAIL (plugin, GetParam());
    TestPlayHead head;
    plugin->enableAllBuses();
    plugin->setPlayHead (&head);
    plugin->prepareToPlay (head.sampleRate, hostBlockSize);

    const int channels = plugin->getTotalNumOutputChannels();
    juce::AudioBuffer<float> buffer (channels, hostBlockSize);
    float mainPeak = 0.0f;
    int block = 0;
    for (int round = 0; round < 40; ++round)
        for (const int n : { 512, 100, 512, 7, 300, 64 })
        {
            for (int ch = 0; ch < channels; ++ch)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, hostBlockSize);
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), channels, n);
            juce::MidiBuffer midi;
            if (block++ % 8 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 100), 0);
            plugin->processBlock (view, midi);
            for (int ch = 2; ch < channels; ++ch)
                ASSERT_EQ (view.getMagnitude (ch, 0, n), 0.0f) << "channel " << ch << ", block " << block;
            mainPeak = std::max (mainPeak, view.getMagnitude (0, 0, n));
            head.advance (n);
        }
    EXPECT_GT (mainPeak, 0.1f);
    plugin->releaseResources();
    plugin->setPlayHead (nullptr);
}

INSTANTIATE_TEST_SUITE_P (Formats, PluginProcess, testing::Values (vst3Format, lv2Format), formatName);
} // namespace
} // namespace zbhost
