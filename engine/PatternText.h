/*
 * Converts patterns and the chain to and from text for storage in the state tree.
 */
#pragma once

#include <juce_core/juce_core.h>
#include "engine/PatternModel.h"

namespace zb
{
juce::String patternToText (const Pattern& pattern);
Pattern patternFromText (const juce::String& text);
juce::String chainToText (const int* chain, int length);
int chainFromText (const juce::String& text, std::array<int, maxChainLength>& chain);
} // namespace zb
