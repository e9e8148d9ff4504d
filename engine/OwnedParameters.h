#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "engine/ParameterControl.h"
#include "engine/ParameterTable.h"
#include "engine/StateStore.h"

#include <memory>

// The parameters without a plug-in around them: one atomic value per table row, set and read
// exactly as the plug-in's parameter objects do it (the same ranges, the same snapping), so that a
// state loaded here plays sample for sample like the same state in the plug-in. Used by the
// offline render and the command-line tools. There is no host, so nobody is notified.
// Message thread (the values are atomics the audio thread reads).
namespace zb
{
class OwnedParameters final : public ParameterControl,
                              public StateStore
{
public:
    OwnedParameters();

    std::atomic<float>* rawValue (const juce::String& id) const override;
    const std::atomic<std::uint32_t>& changeCount() const noexcept override { return changes; }
    void setValue (const juce::String& id, float value) override;
    void setValueInGesture (const juce::String& id, float value) override { setValue (id, value); }
    void resetToDefault (const juce::String& id) override;

    juce::ValueTree& tree() override { return stateTree; }
    juce::ValueTree copy() override;
    void replace (const juce::ValueTree& newTree) override;

    // Takes the values of the "PARAM" children of a state tree, in child order, as the plug-in's
    // parameter state does when its tree is replaced; parameters without a child keep their value.
    void takeValuesFrom (const juce::ValueTree& state);

    // Writes every value into the tree's "PARAM" child for it (the last one of that id, appending a
    // child when there is none), leaving a stored value that already reads as the same float.
    void writeValuesTo (juce::ValueTree& state) const;

private:
    void setNormalised (int index, float normalised);

    std::unique_ptr<std::atomic<float>[]> values;
    std::atomic<std::uint32_t> changes { 0 };
    juce::ValueTree stateTree;
};
} // namespace zb
