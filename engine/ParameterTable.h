#pragma once

#include <juce_core/juce_core.h>

#include "engine/ParameterIds.h"
#include "engine/core/PatternModel.h"

#include <array>
#include <unordered_map>
#include <vector>

// Every parameter of the machine, one row each, in the order hosts list them: the 26 (or 25)
// per-sound parameters of each sound in sound order, then the global ones. The plug-in's layout,
// the audio thread's handles, the repair of loaded states and the GUI-less parameter store are all
// made from these rows, so a parameter is added in one place. Built once, read-only afterwards;
// any thread may read it.
namespace zb
{
enum class ParameterKind
{
    number,   // a float range in the parameter's own units
    choice,   // an index into `choices`
    toggle,   // off (0) or on (1)
    integer   // a whole number in the range
};

struct ParameterRow
{
    juce::String id;
    juce::String name;
    ParameterKind kind = ParameterKind::number;
    juce::NormalisableRange<float> range;  // the same range the plug-in's parameter object holds
    float defaultValue = 0.0f;             // in the parameter's own units (a choice's index)
    juce::String label;
    juce::String (*toText) (float) = nullptr;              // null: the framework's own text
    float (*fromText) (const juce::String&) = nullptr;
    juce::StringArray choices;
    int sound = -1;  // the sound of a per-sound row, -1 for a global one
    int key = -1;    // the row's ids::VoiceParam (per-sound) or ids::GlobalParam (global)

    // The conversions of the framework's ranged parameters: a value is snapped to the range before
    // it is normalised, and snapped again when it comes back.
    float toNormalised (float value) const;
    float fromNormalised (float normalised) const;
    float defaultNormalised() const;

    // What the audio thread reads after the value is set through the parameter's normalised setter,
    // exactly as the plug-in's parameter objects and their value-tree adapters compute it.
    float heldValueAfterSetting (float normalised) const;
    float heldDefault() const;  // before anything is set
};

// A parameter's id, range and default, what repairing a loaded state needs.
struct ParameterSpec
{
    juce::String id;
    float start = 0.0f, end = 1.0f, defaultValue = 0.0f;  // in the parameter's own units
};

// "bd_tune": the sound's prefix (the sound clamped to 0..10), an underscore and the suffix.
juce::String voiceParameterId (int sound, const juce::String& suffix);

class ParameterTable
{
public:
    static const ParameterTable& get();

    const std::vector<ParameterRow>& rows() const noexcept { return allRows; }
    int size() const noexcept { return (int) allRows.size(); }
    const ParameterRow& row (int index) const { return allRows[(size_t) index]; }

    int indexOf (const juce::String& id) const;                           // -1 for an unknown id
    int voiceIndex (int sound, ids::VoiceParam p) const noexcept;         // -1: the sound has none
    int globalIndex (ids::GlobalParam p) const noexcept;
    const char* voiceSuffix (ids::VoiceParam p) const noexcept;

    // In row order; the default as the parameter objects give it back.
    std::vector<ParameterSpec> specs() const;

private:
    ParameterTable();

    std::vector<ParameterRow> allRows;
    std::array<std::array<int, ids::numVoiceParams>, numSounds> voiceRows {};
    std::array<int, ids::numGlobalParams> globalRows {};
    std::array<const char*, ids::numVoiceParams> suffixes {};
    std::unordered_map<juce::String, int> byId;
};
} // namespace zb
