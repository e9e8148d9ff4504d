#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

// The parameters as the message thread's components use them: presets, kits, lessons, samples and
// the pattern store set values in the parameters' own units, and the host hears of every change.
// The plug-in implements this over its parameter objects; the GUI-less store (OwnedParameters)
// over values of its own. Message thread only, apart from the atomic values, which the audio
// thread reads through ParameterHandles.
namespace zb
{
class ParameterControl
{
public:
    virtual ~ParameterControl() = default;

    // The atomic value (own units) of a parameter; null for an unknown id.
    virtual std::atomic<float>* rawValue (const juce::String& id) const = 0;

    // Raised after every change of any value, once the new value is stored, on the thread that made
    // the change. The audio thread compares it with what it saw last, so a block in which nothing has
    // moved need not read every value again.
    virtual const std::atomic<std::uint32_t>& changeCount() const noexcept = 0;

    // Sets a value given in the parameter's own units and notifies the host; an unknown id does
    // nothing. The "in a gesture" form wraps the change in a begin/end gesture, so a host records
    // it as one user action.
    virtual void setValue (const juce::String& id, float value) = 0;
    virtual void setValueInGesture (const juce::String& id, float value) = 0;
    virtual void resetToDefault (const juce::String& id) = 0;

    // The current value in own units; 0 for an unknown id.
    float value (const juce::String& id) const
    {
        const auto* raw = rawValue (id);
        return raw != nullptr ? raw->load() : 0.0f;
    }

    bool exists (const juce::String& id) const { return rawValue (id) != nullptr; }
};
} // namespace zb
