#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The tree in which everything an instance keeps lives: parameter values as "PARAM" children,
// patterns, chain, samples, names, the preset and editor settings as root properties. The plug-in
// keeps it in its parameter state; the GUI-less store keeps it beside its values. Message thread.
namespace zb
{
class StateStore
{
public:
    virtual ~StateStore() = default;

    // The live tree. Components keep a reference to it; `replace` swaps its contents.
    virtual juce::ValueTree& tree() = 0;

    // A deep copy with every parameter's current value written in first.
    virtual juce::ValueTree copy() = 0;

    // Makes `newTree` the live tree; the parameters take their values from its "PARAM" children.
    virtual void replace (const juce::ValueTree& newTree) = 0;
};
} // namespace zb
