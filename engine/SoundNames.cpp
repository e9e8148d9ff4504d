// The names the sounds show: the user's own names per sound and TYPE slot, kept in the state tree,
// and the automatic names made from the TYPE and the sample's file name.

#include "engine/ZumbrelProcessor.h"

juce::String ZumbrelProcessor::nameKey (int voice, int slot)
{
    return "name_" + juce::String (zb::info (voice).prefix) + (slot == 1 || slot == 2 ? "_" + juce::String (slot) : juce::String());
}
