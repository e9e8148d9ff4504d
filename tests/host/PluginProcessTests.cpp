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

INSTANTIATE_TEST_SUITE_P (Formats, PluginProcess, testing::Values (vst3Format, lv2Format), formatName);
} // namespace
} // namespace zbhost
