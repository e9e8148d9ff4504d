/*
 * Converts text to upper or lower case one code point at a time. ASCII letters are flipped by a
 * bit, and any other character is looked up first among the expansions (one character to up to
 * three) and then among the runs (ranges that shift by a fixed delta). Characters found in neither
 * are copied. upperCase and lowerCase differ only in the tables and the ASCII range they pass to
 * converted.
 */
#include "sound/TextCase.h"

#include <algorithm>
#include <iterator>

namespace zb
{
namespace
{
struct CaseRun
{
    // Within first..last, only every step-th code point counting from first converts, by adding
    // delta. For example, first 0x100, step 2 and delta 1 turn 0x102 into 0x103 and leave 0x103 as
    // it is.
    char32_t first, last;
    int delta;
    int step;
};

struct CaseExpansion
{
    char32_t from;
    char32_t to[3];   // unused places are 0
};

#include "sound/TextCaseTables.inc"

template <size_t numRuns, size_t numExpansions>
void appendConverted (juce::String& out, juce::juce_wchar c, const CaseRun (&runs)[numRuns],
                      const CaseExpansion (&expansions)[numExpansions])
{
    const auto cp = (char32_t) c;
    // The binary search needs the expansions sorted by from.
    const auto* expansion = std::lower_bound (std::begin (expansions), std::end (expansions), cp,
                                              [] (const CaseExpansion& e, char32_t x) { return e.from < x; });
    if (expansion != std::end (expansions) && expansion->from == cp)
    {
        for (const auto to : expansion->to)
            if (to != 0)
                out += (juce::juce_wchar) to;
        return;
    }

    // The last run that starts at or before the character.
    const auto* run = std::upper_bound (std::begin (runs), std::end (runs), cp,
                                        [] (char32_t x, const CaseRun& r) { return x < r.first; });
    if (run != std::begin (runs))
    {
        --run;
        if (cp <= run->last && (cp - run->first) % (char32_t) run->step == 0)
        {
            out += (juce::juce_wchar) ((int) cp + run->delta);
            return;
        }
    }
    out += c;
}

template <size_t numRuns, size_t numExpansions>
juce::String converted (const juce::String& text, const CaseRun (&runs)[numRuns],
                        const CaseExpansion (&expansions)[numExpansions], juce::juce_wchar asciiFrom, juce::juce_wchar asciiTo)
{
    juce::String out;
    // The UTF-8 size plus slack, since expansions can make the result longer.
    out.preallocateBytes (text.getNumBytesAsUTF8() + 8);
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // For ASCII letters in range, 0x20 is the only bit that differs between cases: 'a' (0x61)
        // becomes 'A' (0x41).
        if (c < 0x80)
            out += (c >= asciiFrom && c <= asciiTo) ? (juce::juce_wchar) (c ^ 0x20) : c;
        else
            appendConverted (out, c, runs, expansions);
    }
    return out;
}
} // namespace

juce::String upperCase (const juce::String& text)
{
    return converted (text, upperRuns, upperExpansions, 'a', 'z');
}

juce::String lowerCase (const juce::String& text)
{
    return converted (text, lowerRuns, lowerExpansions, 'A', 'Z');
}
} // namespace zb
