/*
 * Builds the state-tree keys for pattern slots and for each sound's sample file and custom name
 * per TYPE slot.
 */
#include "engine/StateKeys.h"

namespace zb::keys
{
namespace
{
juce::String slotSuffix (int slot)
{
    // Only slots 1 and 2 get a suffix, so slot 0 and any other slot share the bare key.
    return slot == 1 || slot == 2 ? "_" + juce::String (slot) : juce::String();
}
} // namespace

juce::Identifier slotKey (int slot)
{
    static const std::array<juce::Identifier, numSlots> ids = []
    {
        std::array<juce::Identifier, numSlots> k;
        for (int n = 0; n < numSlots; ++n)
            k[(size_t) n] = n == 0 ? juce::Identifier ("pattern") : juce::Identifier ("pattern" + juce::String (n + 1));
        return k;
    }();
    // The array is built once, on the first call; a slot of 20 clamps to 15, giving "pattern16".
    return ids[(size_t) juce::jlimit (0, numSlots - 1, slot)];
}

juce::String sampleKey (int voice, int slot)
{
    return "sample_" + juce::String (info (voice).prefix) + slotSuffix (slot);
}

juce::String nameKey (int voice, int slot)
{
    return "name_" + juce::String (info (voice).prefix) + slotSuffix (slot);
}
} // namespace zb::keys
