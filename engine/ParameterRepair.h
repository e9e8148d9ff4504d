#pragma once

#include <vector>

#include <juce_data_structures/juce_data_structures.h>

#include "engine/ParameterTable.h"

// Bringing the "PARAM" children of a loaded state tree in line with the parameters this build has:
// a state saved by an older version, edited by hand or damaged must never leave a parameter at a
// value from the previous state or outside its range.
namespace zb
{
// For each spec in order: the first "PARAM" child with that "id" gets its "value" written back as a
// number clamped to start..end, or the default when the value is missing or not a finite number;
// a parameter without a child gets a new "PARAM" child holding the default, appended.
void repairParameters (juce::ValueTree& state, const std::vector<ParameterSpec>& specs);

// Reads a property value as a number: numbers as they are, text only when all of it (apart from
// surrounding spaces) is a decimal number. False for anything else, so "abc" or "5 dB" is not
// quietly read as 0 or 5.
bool readNumber (const juce::var& value, double& result);
} // namespace zb
