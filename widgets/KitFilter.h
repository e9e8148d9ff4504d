#pragma once

#include "storage/Presets.h"

#include <vector>

// Which presets the kit browser lists: what to show, which pack of sample kits, and the words
// typed into its search field.
namespace kitfilter
{
enum class Show : int { all = 0, favourites = 1, synthKits = 2, sampleKits = 3, myPresets = 4 };
constexpr int numShows = 5;

// The show button's text.
juce::String label (Show show);

struct Filter
{
    Show show = Show::all;
    juce::String pack;    // empty: every pack
    juce::String search;  // words separated by spaces, matched in any order and case
};

// What a search word is looked for in: the entry's name, pack and category, in small letters.
juce::String haystack (const zb::PresetEntry& entry);

// The search text's words in small letters.
juce::StringArray words (const juce::String& search);

// The indices of the entries (in list order) that pass the filter. `haystacks` holds haystack()
// of each entry, made once per list.
std::vector<int> visibleRows (const std::vector<zb::PresetEntry>& entries, const juce::StringArray& haystacks,
                              const juce::StringArray& favourites, const Filter& filter);

// The distinct packs of the sample kits, in order of first appearance.
juce::StringArray samplePacks (const std::vector<zb::PresetEntry>& entries);
} // namespace kitfilter
