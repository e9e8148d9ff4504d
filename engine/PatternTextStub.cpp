// Placeholder until the pattern text lands: keeps the build linking. Delete when PatternText.cpp exists.
#include "engine/PatternText.h"

namespace zb
{
juce::String patternToText (const Pattern&) { return {}; }
Pattern patternFromText (const juce::String&) { return {}; }
juce::String chainToText (const int* chain, int length)
{
    juce::StringArray parts;
    for (int i = 0; i < length; ++i)
        parts.add (juce::String (chain[i] + 1));
    return parts.joinIntoString (" ");
}
int chainFromText (const juce::String&, std::array<int, maxChainLength>&) { return 0; }
} // namespace zb
