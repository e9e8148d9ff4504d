#pragma once

#include <juce_core/juce_core.h>

// Capitals and small letters by Unicode's rules. The framework converts through the C library,
// which in the C locale a plug-in runs under changes ASCII letters only: "café" would show as
// "CAFé" and "бочка" would stay as it is. Pure functions, safe on any thread.
namespace zb
{
// Full mappings: a letter may become more than one ("ß" gives "SS").
juce::String upperCase (const juce::String& text);
juce::String lowerCase (const juce::String& text);
} // namespace zb
