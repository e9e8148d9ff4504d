#pragma once

#include "engine/core/PatternModel.h"

#include <juce_core/juce_core.h>

// What a lesson needs of the machine: its whole set saved and given back, a factory kit, the
// parameters, the chain switch and the pattern being edited. Every change goes through the
// machine's ordinary operations, so the host sees each one as the user's own. Message thread only.
class LessonMachine
{
public:
    virtual ~LessonMachine() = default;

    // The plug-in state as the host would save it, and the same block given back.
    virtual juce::MemoryBlock saveSet() = 0;
    virtual void restoreSet (const juce::MemoryBlock& set) = 0;

    // Loads the factory synth kit of that name as the current preset; false when there is none.
    virtual bool loadFactoryKit (const juce::String& name) = 0;

    // Sets a parameter in its own units with the host told; false for an id the machine lacks.
    virtual bool setParameter (const juce::String& id, float value) = 0;

    virtual void setChainOn (bool on) = 0;

    // The slot being edited, asking for it to play, and storing a pattern there without an undo step.
    virtual int editSlot() const = 0;
    virtual void selectSlot (int slot) = 0;
    virtual void setSlot (int slot, const zb::Pattern& pattern) = 0;
};
