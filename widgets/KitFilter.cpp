/*
 * Decides which preset rows the kit browser lists. A show mode picks a category or the favourites,
 * a non-empty pack must match exactly, and every search word must occur in the entry's lower-cased
 * name, pack and category. visibleRows applies these tests in that order to each entry and returns
 * the indices that pass, in list order. It reads haystacks prepared once per list, with haystack()
 * as the fallback.
 */
#include "widgets/KitFilter.h"

#include "sound/TextCase.h"

namespace kitfilter
{
juce::String label (Show show)
{
    switch (show)
    {
        case Show::favourites: return "FAVORITES";
        case Show::synthKits: return zb::synthKitsCategory;
        case Show::sampleKits: return zb::sampleKitsCategory;
        case Show::myPresets: return zb::myPresetsCategory;
        case Show::all: break;
    }
    return "ALL";
}

juce::String haystack (const zb::PresetEntry& entry)
{
    return zb::lowerCase (entry.name + " " + entry.pack + " " + entry.category);
}

juce::StringArray words (const juce::String& search)
{
    // Runs of spaces would give empty tokens, and removing them means an empty or all-space search
    // has no words and passes every entry.
    auto list = juce::StringArray::fromTokens (zb::lowerCase (search), " ", {});
    list.removeEmptyStrings();
    return list;
}

namespace
{
bool shows (Show show, const zb::PresetEntry& entry, const juce::StringArray& favourites)
{
    switch (show)
    {
        case Show::favourites: return favourites.contains (entry.key);
        case Show::synthKits: return entry.category == zb::synthKitsCategory;
        case Show::sampleKits: return entry.category == zb::sampleKitsCategory;
        case Show::myPresets: return entry.category == zb::myPresetsCategory;
        case Show::all: break;
    }
    return true;
}
} // namespace

std::vector<int> visibleRows (const std::vector<zb::PresetEntry>& entries, const juce::StringArray& haystacks,
                              const juce::StringArray& favourites, const Filter& filter)
{
    const auto searched = words (filter.search);
    std::vector<int> rows;
    for (int i = 0; i < (int) entries.size(); ++i)
    {
        const auto& entry = entries[(size_t) i];
        if (! shows (filter.show, entry, favourites) || (filter.pack.isNotEmpty() && entry.pack != filter.pack))
            continue;

        // When the array is shorter than the entries, the text is built on the spot: with 10
        // entries and 8 haystacks, entries 8 and 9 are built here.
        const auto& text = i < haystacks.size() ? haystacks[i] : haystack (entry);
        bool found = true;
        // Every word must occur, in any order, so "deep kick" and "kick deep" pass the same
        // entries.
        for (const auto& word : searched)
            found = found && text.contains (word);
        if (found)
            rows.push_back (i);
    }
    return rows;
}

juce::StringArray samplePacks (const std::vector<zb::PresetEntry>& entries)
{
    juce::StringArray packs;
    // Only sample kits count, and a pack's first occurrence fixes its place.
    for (const auto& entry : entries)
        if (entry.category == zb::sampleKitsCategory)
            packs.addIfNotAlreadyThere (entry.pack);
    return packs;
}
} // namespace kitfilter
