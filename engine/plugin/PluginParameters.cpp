/*
 * Turns the parameter table's rows into the framework's parameter objects and reads their ranges
 * and defaults back as specs. The adapter listens to every row's parameter, and its destructor
 * walks the same rows, so each listener it adds is removed again.
 */
#include "engine/plugin/PluginParameters.h"

namespace zb
{
PluginParameters::PluginParameters (juce::AudioProcessorValueTreeState& state) : parameterState (state)
{
    for (const auto& row : ParameterTable::get().rows())
        parameterState.addParameterListener (row.id, this);
}

PluginParameters::~PluginParameters()
{
    for (const auto& row : ParameterTable::get().rows())
        parameterState.removeParameterListener (row.id, this);
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& row : ParameterTable::get().rows())
    {
        // Every parameter gets version hint 1.
        const juce::ParameterID id { row.id, 1 };
        switch (row.kind)
        {
            case ParameterKind::number:
            {
                auto attributes = juce::AudioParameterFloatAttributes().withLabel (row.label);
                // Text conversion is attached only when the row supplies a function; the function
                // is captured by value into the lambda.
                if (const auto toText = row.toText)
                    attributes = attributes.withStringFromValueFunction ([toText] (float v, int) { return toText (v); });
                if (const auto fromText = row.fromText)
                    attributes = attributes.withValueFromStringFunction ([fromText] (const juce::String& t) { return fromText (t); });
                layout.add (std::make_unique<juce::AudioParameterFloat> (id, row.name, row.range, row.defaultValue, attributes));
                break;
            }
            case ParameterKind::choice:
                // The choice default is an index, so 2.0 selects the third choice.
                layout.add (std::make_unique<juce::AudioParameterChoice> (id, row.name, row.choices, juce::roundToInt (row.defaultValue)));
                break;
            case ParameterKind::toggle:
                // A toggle defaults on only when its default is above 0.5.
                layout.add (std::make_unique<juce::AudioParameterBool> (id, row.name, row.defaultValue > 0.5f));
                break;
            case ParameterKind::integer:
                // Integer bounds come from the float range rounded, so 1.0 to 16.0 gives 1 to 16.
                layout.add (std::make_unique<juce::AudioParameterInt> (id, row.name, juce::roundToInt (row.range.start),
                                                                       juce::roundToInt (row.range.end), juce::roundToInt (row.defaultValue)));
                break;
        }
    }
    return layout;
}

std::vector<ParameterSpec> parameterSpecsOf (const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    std::vector<ParameterSpec> specs;
    for (auto* parameter : parameters)
    {
        // Choice, integer and toggle parameters are ranged too, so all four kinds made above are
        // included.
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            const auto& range = ranged->getNormalisableRange();
            specs.push_back ({ ranged->getParameterID(), range.start, range.end,
                               ranged->convertFrom0to1 (ranged->getDefaultValue()) });
        }
    }
    return specs;
}
} // namespace zb
