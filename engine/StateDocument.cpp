// Saving and restoring the whole instance as the host's opaque state block. Everything an instance
// keeps lives in the parameter state's tree, so saving serialises the tree and loading replaces it
// and rebuilds the engine's own data from it.

#include "engine/ZumbrelProcessor.h"
#include "engine/core/PatternText.h"
#include "engine/ParameterRepair.h"
#include "engine/StateBlock.h"
#include "engine/core/VoiceTypes.h"

namespace
{
// The seed is saved as a 64-bit integer holding an unsigned 32-bit value; anything else is read the
// same way and truncated, without the signed overflow that a plain integer conversion risks.
std::uint32_t parseSeed (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';
    if (negative || *p == '+')
        ++p;
    std::uint64_t value = 0;
    for (auto c = *p; c >= '0' && c <= '9'; c = *++p)
        value = value * 10u + (std::uint64_t) (c - '0');
    return (std::uint32_t) (negative ? (~value + 1u) : value);
}

// A stored bool is "1" or "0"; "true" and other non-zero integers count as true as well.
bool parseBool (const juce::var& value)
{
    const auto text = value.toString().trim();
    if (text.equalsIgnoreCase ("true"))
        return true;
    auto digits = text.startsWithChar ('-') || text.startsWithChar ('+') ? text.substring (1) : text;
    return digits.initialSectionContainingOnly ("0123456789").containsAnyOf ("123456789");
}
} // namespace

void ZumbrelProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    // A MIDI pattern note can switch chain mode off on the audio thread without the tree knowing.
    parameters.state.setProperty ("chainOn", chainOn.load(), nullptr);
    const auto tree = parameters.copyState();
    destination.reset();
    if (auto xml = tree.createXml())
        zb::writeStateBlock (*xml, destination);
}

void ZumbrelProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    auto xml = zb::readStateXml (data, (size_t) sizeInBytes);
    if (xml == nullptr)
        return;
    auto tree = zb::stateTreeFromXml (*xml);
    if (! tree.isValid())
        return;

    const bool wasLoading = loadingState;
    loadingState = true;

    zb::repairParameters (tree, zb::parameterSpecsOf (getParameters()));
    parameters.replaceState (tree);

    for (int n = 0; n < zb::numSlots; ++n)
        slots[(size_t) n] = zb::patternFromText (tree[slotKey (n)].toString());

    const auto* patternParameter = parameters.getRawParameterValue ("pattern");
    const int queued = juce::jlimit (0, zb::numSlots - 1, juce::roundToInt (patternParameter != nullptr ? patternParameter->load() : 1.0f) - 1);
    queuedSlot = queued;
    editSlot = queued;

    chainLength = zb::chainFromText (tree["chain"].toString(), chain);
    chainOn = parseBool (tree["chainOn"]);
    chainRestart = true;

    // Samples come back from their files; the stored parameters stay as they are. A file that is
    // gone leaves its slot empty but keeps its path in the tree. A sound without a TYPE plays only
    // its first slot, and a stray key for its other slots must not overwrite that one.
    for (int v = 0; v < zb::numSounds; ++v)
        for (int slot = 0; slot < 3; ++slot)
        {
            sampleTable[(size_t) v][(size_t) slot] = nullptr;
            const auto path = tree[sampleKey (v, slot)].toString();
            if ((slot == 0 || zb::hasVoiceType (v)) && (path.startsWithChar ('/') || path.startsWithChar ('~')))
                loadSample (v, juce::File (path), false, slot);
        }
    pushSamplesToAudio();

    if (tree.hasProperty ("seed"))
        seed = parseSeed (tree["seed"].toString());

    undoHistory.clear();
    redoHistory.clear();

    for (int n = 0; n < zb::numSlots; ++n)
        storeSlotInState (n);
    publishPatterns();

    cancelPendingUpdate();
    sendChangeMessage();
    loadingState = wasLoading;
}
