#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>

// The word rules that name sounds and match sample files to sounds and TYPE slots. Pure functions,
// safe on any thread.
namespace zb
{
// A name and its short code, for example "LOW CONGA" and "LC". Both empty for "no name".
struct NamePair
{
    juce::String name;
    juce::String code;

    bool isEmpty() const noexcept { return name.isEmpty(); }
    bool operator== (const NamePair& other) const noexcept { return name == other.name && code == other.code; }
};

// The sound (0..10, or -1 for none) and TYPE slot (0..2) a file name points to.
struct SampleSlot
{
    int voice = -1;
    int slot = 0;

    bool operator== (const SampleSlot& other) const noexcept { return voice == other.voice && slot == other.slot; }
    bool operator!= (const SampleSlot& other) const noexcept { return ! operator== (other); }
};

// The words of a file name without its extension: lower case, separators (punctuation that file
// names use between words, and every character a legal file name cannot hold) turned into spaces,
// every spelling of "hi-hat" turned into "hat", with a space at each end so that whole words can be
// found. The whole name counts, however long.
struct Words
{
    juce::String text;

    bool has (const juce::String& word) const { return text.contains (" " + word + " "); }
    bool hasAny (std::initializer_list<const char*> words) const
    {
        for (const auto* word : words)
            if (has (word))
                return true;
        return false;
    }
};

Words wordsOf (const juce::String& fileName);

// The names of the TYPE switch of a sound ("TOM", "CONGA", "BONGO"), empty for sounds without one.
juce::StringArray typeNames (int voice);

// The standard name of a sound played as the given TYPE.
NamePair typedName (int voice, int type);

// A display name made from a file name: no extension, no leading track numbers, capitals by
// Unicode's rules, at most 20 characters. "01_deep-kick (hard).wav" gives "DEEP KICK HARD".
juce::String nameFromFile (const juce::String& fileName);

// The percussion instrument a file name names (congas, cowbell, shaker ...), or an empty pair.
NamePair percussionName (const juce::String& fileName);

// The sound a file name belongs to, or -1.
int voiceForSampleName (const juce::String& fileName);

// The sound a file name belongs to and the TYPE slot its name points to.
SampleSlot sampleSlotForName (const juce::String& fileName);

// A code of at most four characters for narrow places: the initials of up to three words (a word of
// digits gives its number), or the first four characters of a single word. "DEEP KICK 02" gives "DK2".
juce::String abbreviateName (const juce::String& name);
} // namespace zb
