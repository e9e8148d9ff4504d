#include "engine/StateDocument.h"
#include "engine/ParameterRepair.h"
#include "engine/ParameterTable.h"
#include "engine/StateBlock.h"
#include "engine/StateKeys.h"

namespace zb
{
StateDocument::StateDocument (StateStore& stateStore, PatternStore& patternStore, SampleBank& sampleBank, PlayRequests& playRequests)
    : store (stateStore), patterns (patternStore), samples (sampleBank), requests (playRequests)
{
}

void StateDocument::save (juce::MemoryBlock& destination)
{
    // A MIDI pattern note can switch chain mode off on the audio thread without the tree knowing.
    // Saving writes nothing live: the copy takes the current value.
    auto tree = store.copy();
    tree.setProperty (keys::chainOn, requests.chainOn.load(), nullptr);
    destination.reset();
    if (auto xml = tree.createXml())
        writeStateBlock (*xml, destination);
}

juce::ValueTree StateDocument::readTree (const void* data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return {};

    auto xml = readStateXml (data, size);
    if (xml == nullptr)
        return {};
    auto tree = stateTreeFromXml (*xml);
    if (tree.isValid())
        repairParameters (tree, ParameterTable::get().specs());
    return tree;
}

void StateDocument::apply (const juce::ValueTree& tree)
{
    store.replace (tree);
    patterns.restoreFrom (tree);

    // Samples come back from their files; the stored parameters stay as they are.
    samples.reloadFrom (tree);

    patterns.storeAllAndPublish();
}
} // namespace zb
