// What a host sees when it loads the plug-in: its name, buses, MIDI abilities and parameter list.
#include "PluginFormats.h"

namespace zbhost
{
namespace
{
class PluginShape : public testing::TestWithParam<Format>
{
};

TEST_P (PluginShape, ReportsNameBusesAndMidi)
{
    ZB_LOAD_OR_FAIL (plugin, GetParam());

    EXPECT_EQ (plugin->getName(), "Zumbrel");
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_TRUE (plugin->producesMidi());
    EXPECT_EQ (plugin->getBusCount (true), 0);

    const std::vector<juce::String> busNames { "Output", "Bass Drum", "Snare", "Low Tom", "Mid Tom", "Hi Tom",
                                               "Rim Shot", "Hand Clap", "Closed Hat", "Open Hat", "Crash", "Ride" };
    ASSERT_EQ (plugin->getBusCount (false), (int) busNames.size());
    for (int i = 0; i < (int) busNames.size(); ++i)
    {
        auto* bus = plugin->getBus (false, i);
        ASSERT_NE (bus, nullptr);
        EXPECT_EQ (bus->getName(), busNames[(size_t) i]) << "bus " << i;
        EXPECT_EQ (bus->getDefaultLayout(), juce::AudioChannelSet::stereo()) << "bus " << i;
    }
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 0);
}

// 318 parameters and nothing else of the plug-in's own, so no emulated MIDI controller parameters
// crept in. A VST3 host also sees the bypass switch its wrapper must export; it is flagged as
// the bypass parameter and not counted here.
TEST_P (PluginShape, ListsExactlyTheOwnParameters)
{
    ZB_LOAD_OR_FAIL (plugin, GetParam());

    const auto params = ownParameters (*plugin);
    ASSERT_EQ (params.size(), 318u);
    if (GetParam().listsParametersInLayoutOrder)
    {
        EXPECT_EQ (params.front()->getName (1024), "BD Tune");
        EXPECT_EQ (params.back()->getName (1024), "Pump Time");
    }
    for (const auto* name : { "BD Tune", "SD Decay", "CY Type", "RD Output", "Swing", "Output", "Pump Time" })
        EXPECT_NE (findParameter (*plugin, name), nullptr) << name;
    EXPECT_EQ (plugin->getParameters().size(), (int) params.size() + (plugin->getBypassParameter() != nullptr ? 1 : 0));

    for (auto* p : params)
        EXPECT_FALSE (p->getName (1024).startsWithIgnoreCase ("MIDI CC")) << p->getName (1024);
}

INSTANTIATE_TEST_SUITE_P (Formats, PluginShape, testing::Values (vst3Format, lv2Format), formatName);

// The texts are the plug-in's own value-to-text rules, reached through the host's text call.
TEST (Vst3Parameters, ShowTheirDefaultsInThePluginsOwnTexts)
{
    ZB_LOAD_OR_FAIL (plugin, vst3Format);

    const std::pair<const char*, const char*> cases[] = {
        { "BD Tune", "0.0 st" },     { "SD Decay", "45 %" },    { "BD Cutoff", "9.0 kHz" },
        { "BD LFO Rate", "0.23 Hz" }, { "LT Pan", "C" },         { "Swing", "56.0 %" },
        { "Output", "0.0 dB" },       { "Crush Rate", "16.0 kHz" }, { "Character", "GLUE" },
        { "Echo Time", "3/16" },      { "Pump Time", "1/4" },
    };

    for (const auto& [name, text] : cases)
    {
        auto* p = findParameter (*plugin, name);
        ASSERT_NE (p, nullptr) << name;
        EXPECT_EQ (p->getCurrentValueAsText(), text) << name;
    }
}
} // namespace
} // namespace zbhost
