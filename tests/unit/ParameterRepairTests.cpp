#include <limits>
#include <tuple>

#include <gtest/gtest.h>

#include "engine/ParameterRepair.h"

namespace
{
const std::vector<zb::ParameterSpec> specs {
    { "swing", 0.0f, 75.0f, 0.0f },
    { "tempo", 40.0f, 300.0f, 120.0f },
    { "bd_tune", -12.0f, 12.0f, 0.0f },
};

juce::ValueTree param (const juce::String& id, const juce::var& value)
{
    juce::ValueTree p ("PARAM");
    p.setProperty ("id", id, nullptr);
    if (! value.isVoid())
        p.setProperty ("value", value, nullptr);
    return p;
}

double repairedValue (const juce::var& stored, const juce::String& id = "tempo")
{
    juce::ValueTree state ("ZUMBREL");
    state.appendChild (param (id, stored), nullptr);
    zb::repairParameters (state, specs);
    return (double) state.getChild (0)["value"];
}
} // namespace

TEST (ParameterRepair, ReadsClampsOrDefaultsEachValue)
{
    struct Case
    {
        juce::var stored;
        double expected;
    };

    const Case cases[] {
        { "500", 300.0 },        // above the range: its end
        { "-1e3", 40.0 },        // below: its start
        { "128.5", 128.5 },
        { " 90 ", 90.0 },
        { "+60", 60.0 },
        { "1.25e2", 125.0 },
        { 200, 200.0 },          // numbers set in code rather than read from XML
        { 1000.0, 300.0 },
        { "abc", 120.0 },        // not a number: the default
        { "90 bpm", 120.0 },
        { "", 120.0 },
        { "0x50", 120.0 },
        { "nan", 120.0 },
        { "inf", 120.0 },
        { "-inf", 120.0 },
        { "1e999", 120.0 },      // not finite once read
        { juce::var(), 120.0 },  // no value attribute
        { juce::var (juce::MemoryBlock ("\x01", 1)), 120.0 },
        { std::numeric_limits<double>::quiet_NaN(), 120.0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (repairedValue (c.stored), c.expected) << c.stored.toString();

    EXPECT_EQ (repairedValue ("500", "swing"), 75.0);  // the documented example
}

TEST (ParameterRepair, AddsMissingParametersAndKeepsOnlyTheFirstOfEachIdRepaired)
{
    juce::ValueTree state ("ZUMBREL");
    juce::ValueTree other ("OTHER");
    other.setProperty ("id", "swing", nullptr);
    other.setProperty ("value", "999", nullptr);
    state.appendChild (other, nullptr);
    state.appendChild (param ("swing", "500"), nullptr);
    state.appendChild (param ("swing", "600"), nullptr);
    state.appendChild (param ("unknown", "7"), nullptr);
    state.appendChild (param ("swing", "20"), nullptr);

    zb::repairParameters (state, specs);

    ASSERT_EQ (state.getNumChildren(), 5);
    EXPECT_EQ (state.getChild (0)["value"].toString(), "999");   // not a PARAM
    EXPECT_EQ ((double) state.getChild (1)["value"], 75.0);      // the first swing, the only one left
    EXPECT_EQ (state.getChild (2)["value"].toString(), "7");     // no such parameter: left alone

    // The missing ones, appended in parameter order with their defaults.
    EXPECT_TRUE (state.getChild (3).hasType ("PARAM"));
    EXPECT_EQ (state.getChild (3)["id"].toString(), "tempo");
    EXPECT_EQ ((double) state.getChild (3)["value"], 120.0);
    EXPECT_EQ (state.getChild (4)["id"].toString(), "bd_tune");
    EXPECT_EQ ((double) state.getChild (4)["value"], 0.0);
}
