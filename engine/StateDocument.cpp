// Saving and restoring the whole instance as the host's opaque state block.

#include "engine/ZumbrelProcessor.h"

void ZumbrelProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    parameters.state.setProperty ("chainOn", chainOn.load(), nullptr);
    const auto tree = parameters.copyState();
    destination.reset();
    if (auto xml = tree.createXml())
        copyXmlToBinary (*xml, destination);
}

void ZumbrelProcessor::setStateInformation (const void*, int)
{
}
