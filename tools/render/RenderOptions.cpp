/*
 * Parses the command line into Options using string checks alone, touching neither files nor the
 * machine. parseArguments walks the arguments and splits a "--name=value" form. It takes the next
 * argument as the value otherwise, validates each option with parseWhole, parseDecimal or
 * parseSound, and stops at the first error. After the loop, help overrides any error, and at least
 * one of --out or --midi is required. usage returns the help text.
 */
#include "tools/render/RenderOptions.h"
#include "engine/core/PatternModel.h"

#include <cmath>
#include <cstdlib>

namespace zb::render
{
namespace
{
// Whole decimal numbers only: "4" but not "4.0", "4x", " 4" or "+4".
bool parseWhole (const juce::String& text, int& result)
{
    // The nine-digit limit keeps the value within int: 999999999 fits. Leading zeros pass, so
    // "007" reads as 7.
    if (text.isEmpty() || text.length() > 9 || ! text.containsOnly ("0123456789"))
        return false;
    result = text.getIntValue();
    return true;
}

// A plain decimal number such as "124" or "123.5"; no exponent, sign, spaces or trailing text.
bool parseDecimal (const juce::String& text, double& result)
{
    // At most one dot, and not at either end: "123.5" passes, while ".5", "5." and "1.2.3" are
    // refused.
    if (text.isEmpty() || text.length() > 16 || ! text.containsOnly ("0123456789.") || text.indexOfChar ('.') != text.lastIndexOfChar ('.')
        || text.startsWithChar ('.') || text.endsWithChar ('.'))
        return false;
    result = text.getDoubleValue();
    return std::isfinite (result);
}
} // namespace

int parseSound (const juce::String& text)
{
    // Letter case is folded and hyphens and underscores become spaces: " Closed-Hat " becomes
    // "closed hat" before matching. " KIT " also matches kit.
    const auto wanted = text.trim().toLowerCase().replaceCharacters ("-_", "  ");
    if (wanted == "kit")
        return -1;

    int index = 0;
    // An all-digit value is an index: "3" gives 3, and any index at or above numSounds gives -2
    // rather than a name lookup.
    if (parseWhole (wanted, index))
        return index < numSounds ? index : -2;

    // The first sound whose prefix or lowercased name equals the normalised text wins.
    for (int v = 0; v < numSounds; ++v)
    {
        const auto& sound = info (v);
        if (wanted == juce::String (sound.prefix) || wanted == juce::String (sound.name).toLowerCase())
            return v;
    }
    return -2;
}

ParsedArguments parseArguments (const juce::StringArray& arguments)
{
    ParsedArguments parsed;
    auto& o = parsed.options;

    // Having ok() in the loop condition makes the first error final; later arguments are not
    // examined.
    for (int i = 0; i < arguments.size() && parsed.ok(); ++i)
    {
        auto name = arguments[i];
        juce::String value;
        bool hasValue = false;
        // Only double-dash options are split, at the first '=': "--out=a=b.wav" yields the file
        // "a=b.wav". "--out=" yields an empty value.
        if (name.startsWith ("--") && name.containsChar ('='))
        {
            value = name.fromFirstOccurrenceOf ("=", false, false);
            name = name.upToFirstOccurrenceOf ("=", false, false);
            hasValue = true;
        }

        // Help does not stop the loop, so later arguments are still parsed.
        if (name == "--help" || name == "-h")
        {
            o.help = true;
            continue;
        }

        static const juce::StringArray withValues { "--state", "--kit", "--bars", "--tempo", "--rate", "--sound", "--out", "--midi" };
        if (! withValues.contains (name))
        {
            // The message quotes the whole argument as typed, including any "=value" part.
            parsed.error = "unknown option '" + arguments[i] + "'";
            break;
        }
        if (! hasValue)
        {
            if (i + 1 >= arguments.size())
            {
                parsed.error = name + " needs a value";
                break;
            }
            // The next argument is taken as the value even if it looks like an option: "--out
            // --midi" sets the output file to "--midi".
            value = arguments[++i];
        }

        if (name == "--state" || name == "--out")
        {
            if (value.isEmpty())
                parsed.error = name + " needs a file name";
            else
                (name == "--state" ? o.statePath : o.outPath) = value;
        }
        else if (name == "--kit")
        {
            if (value.isEmpty())
                parsed.error = name + " needs a kit folder or kit file";
            else
                o.kitPath = value;
        }
        else if (name == "--midi")
        {
            if (value.isEmpty())
                parsed.error = name + " needs a folder name";
            else
                o.midiPath = value;
        }
        else if (name == "--bars")
        {
            int bars = 0;
            // Only the four lengths are accepted; "3" or "4.0" fail with the same message.
            if (! parseWhole (value, bars) || (bars != 1 && bars != 2 && bars != 4 && bars != 8))
                parsed.error = "--bars must be 1, 2, 4 or 8, not '" + value + "'";
            else
                o.bars = bars;
        }
        else if (name == "--tempo")
        {
            double tempo = 0.0;
            // Both ends are inclusive: 60 and 200 pass, 59.9 does not.
            if (! parseDecimal (value, tempo) || tempo < minTempo || tempo > maxTempo)
                parsed.error = "--tempo must be a number of beats per minute from 60 to 200, not '" + value + "'";
            else
                o.tempo = tempo;
        }
        else if (name == "--rate")
        {
            int rate = 0;
            // Whole hertz only, so "44100.0" is refused even though its value is in range.
            if (! parseWhole (value, rate) || rate < (int) minSampleRate || rate > (int) maxSampleRate)
                parsed.error = "--rate must be a whole number of hertz from 22050 to 192000, not '" + value + "'";
            else
                o.sampleRate = rate;
        }
        else if (name == "--sound")
        {
            const int sound = parseSound (value);
            // -1 (the whole kit) is a valid answer; only -2 is an error.
            if (sound < -1)
                parsed.error = "--sound must be 0..10, a code such as 'sd', a name such as 'snare', or 'kit', not '" + value + "'";
            else
                o.sound = sound;
        }
    }

    // Asking for help wins over any mistake next to it.
    for (const auto& argument : arguments)
        o.help = o.help || argument == "--help" || argument == "-h";

    // Help skips this requirement, and it is only set when nothing went wrong earlier, so the
    // first error message survives.
    if (parsed.ok() && ! o.help && o.outPath.isEmpty() && o.midiPath.isEmpty())
        parsed.error = "--out FILE or --midi DIR is required";
    return parsed;
}

juce::String usage()
{
    juce::String text;
    text << "usage: zumbrel-render --out FILE.wav | --midi DIR [--state FILE] [--kit PATH] [--bars N] [--tempo BPM] [--rate HZ] [--sound S]\n"
         << "\n"
         << "Renders a Zumbrel groove offline to a stereo 24-bit WAV file, with the kit effects printed in,\n"
         << "and/or writes its MIDI files as the plug-in's MIDI export does.\n"
         << "\n"
         << "  --out FILE     the WAV file to write (replaced whole when it exists)\n"
         << "  --midi DIR     write a MIDI file of every sound that plays and one of the whole kit into DIR\n"
         << "                 (made when missing; files of the same names are replaced); the song in song mode\n"
         << "  --state FILE   a saved plug-in state (the block a host stores); default: a new instance's groove\n"
         << "  --kit PATH     a sample-kit folder (audio files named after the sounds, as dropped on the editor)\n"
         << "                 or a kit file (.zbkit) loaded over the state's sound before rendering\n"
         << "  --bars N       export length in bars: 1, 2, 4 or 8 (default: the state's, else 4); ignored in song mode\n"
         << "  --tempo BPM    tempo from 60 to 200 (default: the state's)\n"
         << "  --rate HZ      sample rate from 22050 to 192000 (default 48000)\n"
         << "  --sound S      one sound alone: 0..10, bd sd lt mt ht rs cp ch oh cy rd, or a name such as snare;\n"
         << "                 'kit' (the default) renders the whole kit\n"
         << "  --help         this text\n";
    return text;
}
} // namespace zb::render
