/*
 * Turns file names into the words, display names and codes the machine shows, and matches a file
 * to a sound and TYPE slot. Every matcher first builds a Words value with wordsOf, then tests it
 * against fixed word lists with has and hasAny, so the order of the tests decides which word wins
 * when a name holds several. sampleSlotForName builds on voiceForSampleName and then picks the
 * slot within that sound. nameFromFile and abbreviateName work on their input text alone and keep
 * no state.
 */
#include "sound/SoundNaming.h"

#include "engine/core/PatternModel.h"
#include "engine/core/VoiceTypes.h"
#include "sound/TextCase.h"

namespace zb
{
namespace
{
// Only the punctuation file names use between words. nameFromFile uses this directly, and wordsOf
// first adds the characters a legal name cannot hold.
juce::String spacedSeparators (juce::String text)
{
    for (const auto* separator : { "_", "-", ".", "(", ")", "[", "]" })
        text = text.replace (separator, " ");
    return text;
}

// What a file name may hold but a word never does: the characters the framework drops from legal file
// names. They separate words like a space; dropped, they would glue words together ("Kick#1" would
// read as "kick1").
juce::String spacedWordSeparators (juce::String text)
{
    // Each listed character becomes a space before the usual separators are spaced out too.
    return spacedSeparators (text.replaceCharacters ("\"#@,;:<>*^|?\\/", "              "));
}

bool isNumber (const juce::String& piece)
{
    // An empty piece is no number; "01" and "000" are.
    return piece.isNotEmpty() && piece.containsOnly ("0123456789");
}

juce::StringArray piecesOf (const juce::String& text)
{
    juce::StringArray pieces;
    // Consecutive spaces give empty tokens, dropped next, so "DEEP  KICK" gives two pieces.
    pieces.addTokens (text, " ", {});
    pieces.removeEmptyStrings();
    return pieces;
}

// One row per sound that has a TYPE switch, in the order typedRow gives. Column type - 1 holds the
// name for TYPE 1 and 2, so MT at type 2 reads "BONGO".
const NamePair typedNames[][2] = {
    { { "LOW CONGA", "LC" }, { "LOW BONGO", "LB" } },
    { { "MID CONGA", "MC" }, { "BONGO", "BG" } },
    { { "HIGH CONGA", "HC" }, { "HIGH BONGO", "HB" } },
    { { "CLAVE", "CL" }, { "COWBELL", "CB" } },
    { { "SHAKER", "SH" }, { "TAMBOURINE", "TB" } },
};

// Any other sound gives -1, which makes typedName fall back to the sound's standard name.
int typedRow (int voice)
{
    switch (voice)
    {
        case LT: return 0;
        case MT: return 1;
        case HT: return 2;
        case RS: return 3;
        case CY: return 4;
        default: return -1;
    }
}
} // namespace

Words wordsOf (const juce::String& fileName)
{
    // The whole name counts, however long: a name cut short first could lose the very word that
    // names the sound.
    auto text = lowerCase (fileName.upToLastOccurrenceOf (".", false, false));
    // The spaces at each end let Words::has find the first and last word as whole words.
    text = spacedWordSeparators (" " + text + " ");
    // This runs after separators became spaces, so "hi-hat" and "hi_hat" become "hat" as well as
    // "hihat".
    text = text.replace ("hihat", "hat").replace ("hi hat", "hat");
    return { text };
}

juce::StringArray typeNames (int voice)
{
    if (! hasVoiceType (voice))
        return {};
    const auto& names = voiceTypeNames[(size_t) voice];
    return { names[0], names[1], names[2] };
}

NamePair typedName (int voice, int type)
{
    voice = clampSound (voice);
    const int row = typedRow (voice);
    // Type 0 or a sound without a row keeps the standard name; types above 2 read column 1, so HT
    // at type 5 gives "HIGH BONGO".
    if (row < 0 || type <= 0)
        return { info (voice).name, info (voice).code };
    return typedNames[row][std::min (type, 2) - 1];
}

juce::String nameFromFile (const juce::String& fileName)
{
    auto stem = fileName.upToLastOccurrenceOf (".", false, false);
    // Only a name like ".wav" leaves an empty stem; it then gives "WAV" rather than an empty name.
    if (stem.isEmpty())
        stem = fileName;

    auto pieces = piecesOf (spacedSeparators (stem));
    // Leading numbers go but the last piece stays: "01_02" gives "02", "01_deep-kick" gives "DEEP
    // KICK".
    while (pieces.size() > 1 && isNumber (pieces[0]))
        pieces.remove (0);

    auto name = upperCase (pieces.joinIntoString (" "));
    if (name.length() > 20)
        name = name.substring (0, 20).trimEnd();
    return name;
}

NamePair percussionName (const juce::String& fileName)
{
    const auto w = wordsOf (fileName);
    // "tumba" counts as low and "quinto" as high; when both flags hold, the low name wins.
    const bool low = w.hasAny ({ "low", "lo", "tumba" });
    const bool high = w.hasAny ({ "hi", "high", "quinto" });

    // The first rule that matches wins: "conga cowbell" names a conga.
    if (w.hasAny ({ "conga", "congas", "tumba", "quinto" }))
        return low ? NamePair { "LOW CONGA", "LC" } : high ? NamePair { "HIGH CONGA", "HC" } : NamePair { "CONGA", "CG" };
    if (w.hasAny ({ "bongo", "bongos" }))
        return low ? NamePair { "LOW BONGO", "LB" } : high ? NamePair { "HIGH BONGO", "HB" } : NamePair { "BONGO", "BG" };
    if (w.hasAny ({ "timbale", "timbales", "timbal" }))
        return { "TIMBALE", "TI" };
    if (w.has ("cowbell"))
        return { "COWBELL", "CB" };
    if (w.hasAny ({ "clave", "claves" }))
        return { "CLAVE", "CL" };
    if (w.hasAny ({ "woodblock", "block" }))
        return { "WOODBLOCK", "WB" };
    if (w.has ("agogo"))
        return { "AGOGO", "AG" };
    if (w.hasAny ({ "snap", "snaps", "fingersnap" }))
        return { "SNAP", "SN" };
    if (w.hasAny ({ "shaker", "shakers", "shake" }))
        return { "SHAKER", "SH" };
    if (w.hasAny ({ "tambourine", "tamb", "tambo" }))
        return { "TAMBOURINE", "TB" };
    if (w.hasAny ({ "maracas", "maraca" }))
        return { "MARACAS", "MA" };
    if (w.has ("cabasa"))
        return { "CABASA", "CA" };
    if (w.has ("triangle"))
        return { "TRIANGLE", "TR" };
    if (w.hasAny ({ "perc", "percussion" }))
        return { "PERC", "PC" };
    return {};
}

int voiceForSampleName (const juce::String& fileName)
{
    const auto w = wordsOf (fileName);

    // A file named by exactly one of the machine's own codes belongs to that sound.
    int named = -1, codes = 0;
    // Counts how many sound prefixes appear as words; a name holding two codes falls through to
    // the word rules below.
    for (int v = 0; v < numSounds; ++v)
        if (w.has (infos[(size_t) v].prefix))
        {
            named = v;
            ++codes;
        }
    if (codes == 1)
        return named;

    // Percussion words come before drum words, so a conga name never reaches the tom rules. Bongos
    // go only to MT (low) or HT.
    if (w.hasAny ({ "conga", "congas", "tumba", "quinto" }))
        return w.hasAny ({ "low", "lo", "tumba" }) ? LT : w.hasAny ({ "hi", "high", "quinto" }) ? HT : MT;
    if (w.hasAny ({ "bongo", "bongos" }))
        return w.hasAny ({ "low", "lo", "tumba" }) ? MT : HT;
    if (w.hasAny ({ "timbale", "timbales", "timbal" }))
        return w.hasAny ({ "hi", "high", "quinto" }) ? HT : LT;
    if (w.hasAny ({ "cowbell", "clave", "claves", "woodblock", "block", "agogo" }))
        return RS;
    if (w.hasAny ({ "snap", "snaps", "fingersnap" }))
        return CP;
    if (w.hasAny ({ "shaker", "shakers", "shake", "tambourine", "tamb", "tambo", "maracas", "maraca", "cabasa" }))
        return CY;
    if (w.hasAny ({ "triangle", "perc", "percussion" }) && ! w.has ("ride"))
        return RD;
    // Open-hat words come before the hat rule, so "oh hat" gives OH unless a closed word appears
    // too.
    if (w.hasAny ({ "oh", "ohh", "open", "opened" }) && ! w.hasAny ({ "closed", "ch", "chh" }))
        return OH;
    if (w.hasAny ({ "ch", "chh", "closed", "hat", "hats", "hh" }))
        return CH;
    if (w.hasAny ({ "ride", "rd" }))
        return RD;
    if (w.hasAny ({ "crash", "cy", "cym", "cymbal" }))
        return CY;
    if (w.hasAny ({ "clap", "cp", "claps", "handclap" }))
        return CP;
    if (w.hasAny ({ "rim", "rs", "rimshot", "rimshots", "stick" }))
        return RS;
    // "lt" alone satisfies both tests and picks LT; "low" needs a tom word as well.
    if (w.hasAny ({ "lt", "low", "lo", "floor" }) && w.hasAny ({ "tom", "toms", "lt" }))
        return LT;
    if (w.hasAny ({ "ht", "hi", "high" }) && w.hasAny ({ "tom", "toms", "ht" }))
        return HT;
    if (w.hasAny ({ "mt", "mid", "middle" }))
        return MT;
    if (w.hasAny ({ "tom", "toms" }))
        return MT;
    if (w.hasAny ({ "sd", "snare", "snr", "sn" }))
        return SD;
    // Kick words come last: "kick snare" gives SD.
    if (w.hasAny ({ "bd", "kick", "kik", "bass", "bassdrum", "kd" }))
        return BD;
    return -1;
}

SampleSlot sampleSlotForName (const juce::String& fileName)
{
    const int voice = voiceForSampleName (fileName);
    const auto w = wordsOf (fileName);

    int slot = 0;
    switch (voice)
    {
        case LT:
        case MT:
        case HT:
            // Slot 1 for conga names, 2 for bongo names, 0 otherwise, whatever rule chose the
            // sound.
            slot = w.hasAny ({ "conga", "congas", "tumba", "quinto" }) ? 1 : w.hasAny ({ "bongo", "bongos" }) ? 2 : 0;
            break;
        case RS:
            slot = w.hasAny ({ "clave", "claves", "woodblock", "block" }) ? 1 : w.hasAny ({ "cowbell", "agogo" }) ? 2 : 0;
            break;
        case CY:
            slot = w.hasAny ({ "shaker", "shakers", "shake", "maracas", "maraca", "cabasa" }) ? 1
                 : w.hasAny ({ "tambourine", "tamb", "tambo" })                             ? 2
                                                                                             : 0;
            break;
        default:
            break;
    }
    return { voice, slot };
}

juce::String abbreviateName (const juce::String& name)
{
    const auto pieces = piecesOf (name);
    if (pieces.isEmpty())
        return "--";
    // A single word gives its first four characters: "SNARE" gives "SNAR".
    if (pieces.size() == 1)
        return pieces[0].substring (0, 4);

    juce::String code;
    // A long number can push the code past four characters; the final cut keeps four, so "A 1200
    // B" gives "A120".
    for (int i = 0; i < std::min (3, pieces.size()); ++i)
    {
        const auto& piece = pieces[i];
        if (isNumber (piece))
        {
            // The number's value, however long: "01" gives "1", "000" gives "0".
            const auto digits = piece.trimCharactersAtStart ("0");
            code << (digits.isEmpty() ? juce::String ("0") : digits);
        }
        else
        {
            code << piece.substring (0, 1);
        }
    }
    return code.substring (0, 4);
}
} // namespace zb
