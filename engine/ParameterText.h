#pragma once

#include <juce_core/juce_core.h>

// How parameter values read as text in hosts and on the panel, and how typed text reads back.
namespace zb::paramtext
{
juce::String percent (float v);
juce::String semitones (float v);
juce::String frequency (float v);
juce::String pan (float v);
juce::String rate (float v);
juce::String milliseconds (float v);
juce::String swing (float v);
juce::String decibels (float v);
juce::String bits (float v);
juce::String kilohertz (float v);

// Typed text back to a value: plain numbers, optional units, "k"/"kHz" for thousands, and the pan
// forms "C", "25 L" and "25 R".
float parseNumber (const juce::String& text);
float parseFrequency (const juce::String& text);
float parsePan (const juce::String& text);
} // namespace zb::paramtext

namespace zb::paramtext
{
// Crush rate text is shown in kHz, so a bare number typed in reads as kHz too.
float parseKilohertz (const juce::String& text);
} // namespace zb::paramtext
