#include "engine/ParameterRepair.h"
#include "engine/StateKeys.h"

#include <charconv>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace zb
{
bool readNumber (const juce::var& value, double& result)
{
    if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
    {
        result = (double) value;
        return true;
    }

    if (! value.isString())
        return false;  // binary data, arrays, objects, nothing

    // Locale-independent and strict, unlike String::getDoubleValue (0 for anything unreadable).
    const auto text = value.toString().trim();
    const char* begin = text.toRawUTF8();
    const char* end = begin + text.getNumBytesAsUTF8();
    if (begin != end && *begin == '+')
        ++begin;

    if (begin == end)
        return false;

    double parsed = 0.0;
    const auto [ptr, error] = std::from_chars (begin, end, parsed, std::chars_format::general);
    if (error != std::errc() || ptr != end)
        return false;

    result = parsed;
    return true;
}

void repairParameters (juce::ValueTree& state, const std::vector<ParameterSpec>& specs)
{
    // One pass over the children finds the first "PARAM" of every id, keeping this linear however
    // many children a damaged document holds. Later copies go: the framework would attach the
    // parameter to the last one, unrepaired, where the first is the one that counts.
    std::unordered_map<juce::String, juce::ValueTree> firstById;
    std::vector<juce::ValueTree> copies;
    for (const auto& child : state)
    {
        if (! child.hasType (keys::param) || ! child.hasProperty (keys::id))
            continue;
        if (! firstById.emplace (child.getProperty (keys::id).toString(), child).second)
            copies.push_back (child);
    }
    for (const auto& copy : copies)
        state.removeChild (copy, nullptr);

    for (const auto& spec : specs)
    {
        const auto found = firstById.find (spec.id);
        if (found == firstById.end())
        {
            juce::ValueTree child (keys::param);
            child.setProperty (keys::id, spec.id, nullptr);
            child.setProperty (keys::value, (double) spec.defaultValue, nullptr);
            state.appendChild (child, nullptr);
            firstById.emplace (spec.id, child);
            continue;
        }

        auto child = found->second;
        double value = spec.defaultValue;
        double stored = 0.0;
        if (readNumber (child.getProperty (keys::value), stored) && std::isfinite (stored))
            value = juce::jlimit ((double) spec.start, (double) spec.end, stored);

        child.setProperty (keys::value, value, nullptr);
    }
}
} // namespace zb
