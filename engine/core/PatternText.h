#pragma once

#include <array>

#include <juce_core/juce_core.h>

#include "engine/core/PatternModel.h"

// The text forms in which patterns and the chain live in the saved state. Writing gives one normal
// form; reading accepts anything and repairs it field by field (unknown lanes and bad details are
// skipped, numbers are clamped, malformed numbers count as 0), so text from an old or damaged state
// always yields a playable pattern.
namespace zb
{
// Eleven lane lines ("bd 16 0 <64 hex digits>[ x<details>]") joined by "\n", then "feel N" when the
// pattern's feel is 0 or more.
juce::String patternToText (const Pattern& pattern);

// Any text gives a pattern; a text without a single usable lane line gives a default pattern.
Pattern patternFromText (const juce::String& text);

// 1-based pattern numbers separated by single spaces; `length` is clamped to 0..maxChainLength.
juce::String chainToText (const int* chain, int length);

// Takes at most maxChainLength entries 1..16 as slots 0..15 and skips every other piece. Returns
// the chain's length; entries of `chain` from the length on are set to 0.
int chainFromText (const juce::String& text, std::array<int, maxChainLength>& chain);
} // namespace zb
