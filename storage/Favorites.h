#pragma once

#include <juce_core/juce_core.h>

// The preset keys the user starred, kept in favoritesFile(): root "FAVORITES" with one "FAVORITE"
// child per key, attribute "key". Message thread.
namespace zb
{
// The starred keys in file order without duplicates; empty when the file is missing or unreadable.
juce::StringArray readFavorites();

// Replaces the file with exactly these keys, in this order; creates the user folder when needed.
void writeFavorites (const juce::StringArray& keys);

// The keys of a favourites document given as bytes; what readFavorites does with the file's content.
juce::StringArray favoritesFromBytes (const void* data, size_t size);
} // namespace zb
