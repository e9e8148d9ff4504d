/*
 * Turns parameter values into the short strings shown by hosts and the panel, and reads typed text
 * back into values. Each formatter rounds or fixes the decimals and appends a unit, and most
 * fixed-decimal output goes through one helper that drops a sign left on a zero. Each parser
 * strips the unit and reads the leading number. The "k" suffix multiplies by a thousand, pan
 * accepts the L, R and C forms, and a bare crush-rate number under 100 is read as kHz.
 */
#include "engine/ParameterText.h"

namespace zb::paramtext
{
namespace
{
    // One decimal place, without the "-0.0" that rounding a tiny negative value would show.
    juce::String fixed (float v, int decimals)
    {
        auto text = juce::String (v, decimals);
        // A string whose text after the sign is only zeros and points, such as "-0.0", loses its
        // sign, while "-0.1" keeps it.
        if (text.startsWithChar ('-') && text.substring (1).removeCharacters ("0.").isEmpty())
            text = text.substring (1);
        return text;
    }
} // namespace

juce::String percent (float v) { return juce::String (juce::roundToInt (v)) + " %"; }

// Values above 0.005 get a leading plus, so 2.0 reads "+2.0 st" and -2.0 reads "-2.0 st".
juce::String semitones (float v) { return (v > 0.005f ? "+" : "") + fixed (v, 1) + " st"; }

juce::String frequency (float v)
{
    // From 1000 up the value switches to kHz with one decimal, so 1500 reads "1.5 kHz". Below that
    // it rounds to whole hertz, so 999.6 reads "1000 Hz".
    if (v >= 1000.0f)
        return fixed (v / 1000.0f, 1) + " kHz";
    return juce::String (juce::roundToInt (v)) + " Hz";
}

juce::String pan (float v)
{
    // Rounding comes before the centre check, so -0.4 reads "C" and -25 reads "25 L".
    const int r = juce::roundToInt (v);
    if (r == 0)
        return "C";
    return r < 0 ? juce::String (-r) + " L" : juce::String (r) + " R";
}

juce::String rate (float v) { return fixed (v, v < 1.0f ? 2 : 1) + " Hz"; }

juce::String milliseconds (float v) { return juce::String (juce::roundToInt (v)) + " ms"; }

juce::String swing (float v) { return fixed (v, 1) + " %"; }

juce::String decibels (float v) { return (v > 0.05f ? "+" : "") + fixed (v, 1) + " dB"; }

juce::String bits (float v) { return fixed (v, 1) + " bit"; }

juce::String kilohertz (float v) { return fixed (v / 1000.0f, 1) + " kHz"; }

float parseNumber (const juce::String& text)
{
    // Digits, signs, points and exponent letters are kept wherever they occur, so "12 ms" and
    // "-3.0 dB" read as 12 and -3.
    return text.trim().retainCharacters ("+-0123456789.eE").getFloatValue();
}

float parseFrequency (const juce::String& text)
{
    const auto t = text.trim().toLowerCase();
    // Only the leading number is read, and a 'k' anywhere in the text multiplies it, so "2.5k" and
    // "2.5 kHz" both give 2500.
    const float v = t.initialSectionContainingOnly ("+-0123456789.").getFloatValue();
    return t.containsChar ('k') ? v * 1000.0f : v;
}

float parsePan (const juce::String& text)
{
    const auto t = text.trim().toUpperCase();
    // The magnitude is taken first, so the side letter alone decides the sign: "-25 L" and "25 L"
    // both give -25. Text with no side letter and not "C" falls through to the signed number.
    const float v = std::abs (t.initialSectionContainingOnly ("+-0123456789.").getFloatValue());
    if (t.endsWithChar ('L'))
        return -v;
    if (t.endsWithChar ('R'))
        return v;
    if (t == "C")
        return 0.0f;
    return t.initialSectionContainingOnly ("+-0123456789.").getFloatValue();
}
} // namespace zb::paramtext

namespace zb::paramtext
{
float parseKilohertz (const juce::String& text)
{
    const float v = text.trim().initialSectionContainingOnly ("+-0123456789.").getFloatValue();
    // Values under 100 are taken as kHz, so "8" and "8 kHz" both give 8000, while "8000" stays
    // 8000.
    return v < 100.0f ? v * 1000.0f : v;
}
} // namespace zb::paramtext
