#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "engine/LiveState.h"
#include "engine/PatternStore.h"
#include "engine/SampleBank.h"
#include "engine/StateStore.h"

// The "ZUMBREL" document: everything an instance keeps, saved as the host's opaque state block and
// read back against the components (message thread). Saving serialises a copy of the state tree;
// loading reads the block into a tree of its own first, so the parsing touches nothing live, then
// repairs its parameters, makes it the live tree and rebuilds patterns and samples from it.
namespace zb
{
class StateDocument
{
public:
    StateDocument (StateStore& store, PatternStore& patterns, SampleBank& samples, PlayRequests& requests);

    void save (juce::MemoryBlock& destination);

    // A document's tree, parameters repaired (missing ones at their defaults, others clamped to
    // their range); an invalid tree for anything that is not a state of ours. Touches nothing.
    static juce::ValueTree readTree (const void* data, std::size_t size);

    // Makes a tree from readTree the live state and rebuilds the components from it.
    void apply (const juce::ValueTree& tree);

private:
    StateStore& store;
    PatternStore& patterns;
    SampleBank& samples;
    PlayRequests& requests;
};
} // namespace zb
