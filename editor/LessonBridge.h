#pragma once

#include "lessons/LessonMachine.h"

class ZumbrelProcessor;

// The lessons' view of the processor: the plug-in state as the host saves and restores it, factory
// kits through the preset loader, parameters with the host told, the chain and the edited slot.
// Message thread only.
class LessonBridge final : public LessonMachine
{
public:
    explicit LessonBridge (ZumbrelProcessor& processor);

    juce::MemoryBlock saveSet() override;
    void restoreSet (const juce::MemoryBlock& set) override;
    bool loadFactoryKit (const juce::String& name) override;
    bool setParameter (const juce::String& id, float value) override;
    void setChainOn (bool on) override;
    int editSlot() const override;
    void selectSlot (int slot) override;
    void setSlot (int slot, const zb::Pattern& pattern) override;

private:
    ZumbrelProcessor& processor;
};
