// libFuzzer entry point for everything a host's state block goes through on loading. Besides
// surviving any input, it checks properties that must hold for every document the reader accepts:
// the text forms reach their normal form after one round, repaired parameters are in range, and
// whatever we read we can write and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/ParameterRepair.h"
#include "engine/core/PatternText.h"
#include "engine/core/SafeXmlReader.h"
#include "engine/StateBlock.h"
#include "engine/plugin/ZumbrelProcessor.h"

#include <juce_events/juce_events.h>

namespace
{
void check (bool condition)
{
    if (! condition)
        std::abort();
}

// Parameters with the shapes of the real layout: a unit range, a range not starting at 0, a
// choice index and one id a state is likely to hold twice.
const std::vector<zb::ParameterSpec>& parameterSpecs()
{
    static const std::vector<zb::ParameterSpec> specs {
        { "swing", 0.0f, 75.0f, 0.0f },
        { "tempo", 40.0f, 300.0f, 120.0f },
        { "pattern", 1.0f, 16.0f, 1.0f },
        { "bd_tune", -12.0f, 12.0f, 0.0f },
        { "fx_echo_time", 0.0f, 3.0f, 1.0f },
    };
    return specs;
}

void checkPatternText (const juce::String& text)
{
    const auto pattern = zb::patternFromText (text);
    const auto normal = zb::patternToText (pattern);
    check (zb::patternFromText (normal) == pattern);

    for (const auto& lane : pattern.lanes)
    {
        check (lane.length >= 1 && lane.length <= zb::maxSteps);
        for (const auto v : lane.velocity)
            check (v <= 127);
    }
}

void checkChainText (const juce::String& text)
{
    std::array<int, zb::maxChainLength> chain {};
    const int length = zb::chainFromText (text, chain);
    check (length >= 0 && length <= zb::maxChainLength);

    std::array<int, zb::maxChainLength> again {};
    check (zb::chainFromText (zb::chainToText (chain.data(), length), again) == length && again == chain);
}

void checkWriteAndReadBack (const juce::XmlElement& document)
{
    juce::MemoryBlock block;
    zb::writeStateBlock (document, block);
    const auto reread = zb::readStateXml (block.getData(), block.getSize());
    check (reread != nullptr && reread->isEquivalentTo (&document, false));
}

// The load path. A static processor instance can take over here and simply be handed the block.
void loadState (const std::uint8_t* data, std::size_t size)
{
    const auto document = zb::readStateXml (data, size);
    if (document == nullptr)
        return;

    checkWriteAndReadBack (*document);

    auto state = zb::stateTreeFromXml (*document);
    if (! state.isValid())
        return;

    zb::repairParameters (state, parameterSpecs());
    for (const auto& spec : parameterSpecs())
    {
        juce::ValueTree param;
        for (const auto& child : state)
        {
            if (child.hasType ("PARAM") && child["id"].toString() == spec.id)
            {
                param = child;
                break;
            }
        }

        double value = 0.0;
        check (param.isValid() && zb::readNumber (param["value"], value) && value >= spec.start && value <= spec.end);
    }

    // Every root property, not only the sixteen pattern keys: more text reaches the parsers.
    for (int i = 0; i < state.getNumProperties(); ++i)
    {
        const auto text = state[state.getPropertyName (i)].toString();
        checkPatternText (text);
        checkChainText (text);
    }
}

// The whole processor, as a host drives it: whatever the block holds, the instance stays usable,
// every value stays in range, and what it saves it loads back to the same bytes.
ZumbrelProcessor& processor()
{
    // Made once and never destroyed: tearing the framework down from static destructors at exit
    // would crash, and a fuzzer has no main of its own to do it in.
    static ZumbrelProcessor* instance = []
    {
        juce::initialiseJuce_GUI();
        return new ZumbrelProcessor();
    }();
    return *instance;
}

void loadIntoProcessor (const std::uint8_t* data, std::size_t size)
{
    auto& p = processor();
    p.setStateInformation (data, (int) size);

    check (p.patterns().editSlot() >= 0 && p.patterns().editSlot() < zb::numSlots);
    check (p.queuedSlot.load() >= 0 && p.queuedSlot.load() < zb::numSlots);
    check (p.patterns().chainLength() >= 0 && p.patterns().chainLength() <= zb::maxChainLength);
    for (int i = 0; i < p.patterns().chainLength(); ++i)
        check (p.patterns().chain()[(size_t) i] >= 0 && p.patterns().chain()[(size_t) i] < zb::numSlots);
    for (auto* parameter : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            const float v = p.parameters.getRawParameterValue (ranged->paramID)->load();
            check (std::isfinite (v) && v >= ranged->getNormalisableRange().start && v <= ranged->getNormalisableRange().end);
        }

    juce::MemoryBlock first, second;
    p.getStateInformation (first);
    p.setStateInformation (first.getData(), (int) first.getSize());
    p.getStateInformation (second);
    check (first == second);
}

// The raw input as a pattern or chain text, without the XML around it.
void readAsText (const std::uint8_t* data, std::size_t size)
{
    const auto* text = reinterpret_cast<const char*> (data);
    const auto* zero = static_cast<const char*> (std::memchr (text, 0, size));
    const auto length = zero != nullptr ? (std::size_t) (zero - text) : size;
    if (length == 0 || ! zb::isValidUtf8 (text, length))
        return;

    const auto s = juce::String::fromUTF8 (text, (int) length);
    checkPatternText (s);
    checkChainText (s);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 20)
        return 0;  // states are far smaller; keeps each run quick

    loadState (data, size);
    loadIntoProcessor (data, size);
    readAsText (data, size);
    return 0;
}
