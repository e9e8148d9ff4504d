/*
 * Carries each lesson request to the processor: a set is saved and restored as the whole plug-in
 * state, a factory kit is loaded by building a preset entry whose key is the factory prefix plus
 * the kit name, and parameters are set in their own units, converted to 0..1, so the host is
 * notified.
 */
#include "editor/LessonBridge.h"

#include "engine/plugin/ZumbrelProcessor.h"
#include "storage/Presets.h"

LessonBridge::LessonBridge (ZumbrelProcessor& p) : processor (p) {}

juce::MemoryBlock LessonBridge::saveSet()
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void LessonBridge::restoreSet (const juce::MemoryBlock& set)
{
    processor.setStateInformation (set.getData(), (int) set.getSize());
}

bool LessonBridge::loadFactoryKit (const juce::String& name)
{
    zb::PresetEntry entry;
    entry.key = juce::String (zb::factoryKeyPrefix) + name;
    entry.name = name;
    entry.category = "SYNTH KITS";
    entry.pack = "ZUMBREL";
    return processor.loadPreset (entry);
}

bool LessonBridge::setParameter (const juce::String& id, float value)
{
    // An unknown id returns false and changes nothing.
    auto* parameter = processor.parameters.getParameter (id);
    if (parameter == nullptr)
        return false;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    return true;
}

void LessonBridge::setChainOn (bool on) { processor.setChainOn (on); }
int LessonBridge::editSlot() const { return processor.patterns().editSlot(); }
void LessonBridge::selectSlot (int slot) { processor.selectSlot (slot); }
// Slot clamped before it reaches the processor: -1 becomes 0, and anything past the last slot
// becomes the last slot.
void LessonBridge::setSlot (int slot, const zb::Pattern& pattern) { processor.setSlot (juce::jlimit (0, zb::numSlots - 1, slot), pattern, false); }
