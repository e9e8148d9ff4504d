// The message thread's pattern slots, chain and undo history. Every change ends the same way: the
// changed slots are written into the state tree, slots and chain are handed to the audio thread
// together, and the editor gets a change message.

#include "engine/ZumbrelProcessor.h"
#include "engine/core/PatternText.h"
#include "groove/GeneratorSettings.h"
#include "groove/GrooveGenerator.h"

void ZumbrelProcessor::setSlot (int slot, const zb::Pattern& pattern, bool withUndo)
{
    // If the pattern is unchanged the method returns early, so a no-op write leaves the undo
    // history, the state tree and the editor untouched.
    slot = juce::jlimit (0, zb::numSlots - 1, slot);
    if (slots[(size_t) slot] == pattern)
        return;

    if (withUndo)
        pushUndoSnapshot();

    slots[(size_t) slot] = pattern;
    storeSlotInState (slot);
    publishPatterns();
    sendChangeMessage();
}

void ZumbrelProcessor::setStep (int lane, int step, std::uint8_t velocity)
{
    if (lane < 0 || lane >= zb::numSounds || step < 0 || step >= zb::maxSteps)
        return;

    // A single step edit changes a copy of the edited slot and goes through setSlot without an
    // undo snapshot.
    auto copy = slots[(size_t) juce::jlimit (0, zb::numSlots - 1, editSlot)];
    copy.lanes[(size_t) lane].velocity[(size_t) step] = velocity;
    setSlot (editSlot, copy, false);
}

void ZumbrelProcessor::pasteToSlot (int slot, bool asVariation)
{
    if (! clipboardFull)
        return;

    auto pattern = clipboard;
    if (asVariation)
    {
        auto settings = getGeneratorSettings();
        // The variation is raised to at least 0.35, and a fresh random seed means repeated pastes
        // give different results.
        settings.variation = juce::jmax (settings.variation, 0.35f);
        const auto variationSeed = (unsigned) juce::Random::getSystemRandom().nextInt();
        pattern = zb::mutate (clipboard, settings, variationSeed);
    }
    setSlot (juce::jlimit (0, zb::numSlots - 1, slot), pattern, true);
}

void ZumbrelProcessor::selectSlot (int slot)
{
    const int s = juce::jlimit (0, zb::numSlots - 1, slot);

    // Picking a slot while the chain plays turns the chain off, so the picked slot can take over.
    if (chainOn.load() && playing.load())
    {
        chainOn = false;
        parameters.state.setProperty ("chainOn", false, nullptr);
        sendChangeMessage();
    }

    queuedSlot = s;
    // The pattern parameter counts from 1, so slot 0 is written as 1.
    setParameterWithGesture ("pattern", (float) (s + 1));

    // While playing, the edited slot stays where it is. Only when stopped does a selection also
    // move editing.
    if (! playing.load() && editSlot != s)
    {
        editSlot = s;
        sendChangeMessage();
    }
}

void ZumbrelProcessor::setChainOn (bool on)
{
    if (chainOn.load() == on)
        return;

    chainOn = on;
    if (on)
    {
        // Turning the chain off while playing queues the slot now shown as playing, so playback
        // stays on it instead of jumping to an older queued slot.
        chainRestart = true;
    }
    else if (playing.load())
    {
        const int nowPlaying = juce::jlimit (0, zb::numSlots - 1, playingSlotShown.load());
        queuedSlot = nowPlaying;
        setParameterWithGesture ("pattern", (float) (nowPlaying + 1));
    }

    parameters.state.setProperty ("chainOn", on, nullptr);
    sendChangeMessage();
}

void ZumbrelProcessor::chainChanged()
{
    // The chain is stored as text with its length clamped to the array size, then handed over
    // together with the slots.
    parameters.state.setProperty ("chain", zb::chainToText (chain.data(), juce::jlimit (0, zb::maxChainLength, chainLength)), nullptr);
    publishPatterns();
    sendChangeMessage();
}

juce::Identifier ZumbrelProcessor::slotKey (int slot)
{
    // The keys are built once: slot 0 is "pattern", slot 1 is "pattern2", and so on up to
    // "pattern16" for slot 15.
    static const std::array<juce::Identifier, zb::numSlots> keys = []
    {
        std::array<juce::Identifier, zb::numSlots> k;
        for (int n = 0; n < zb::numSlots; ++n)
            k[(size_t) n] = n == 0 ? juce::Identifier ("pattern") : juce::Identifier ("pattern" + juce::String (n + 1));
        return k;
    }();
    return keys[(size_t) juce::jlimit (0, zb::numSlots - 1, slot)];
}

void ZumbrelProcessor::storeSlotInState (int slot)
{
    slot = juce::jlimit (0, zb::numSlots - 1, slot);
    parameters.state.setProperty (slotKey (slot), zb::patternToText (slots[(size_t) slot]), nullptr);
    // The seed is rewritten with every slot, so it is in the state tree whenever any slot is.
    parameters.state.setProperty ("seed", (juce::int64) seed, nullptr);
}

void ZumbrelProcessor::pushUndoSnapshot()
{
    // Each snapshot holds all slots. The oldest one is dropped past maxUndoSnapshots, and any new
    // edit empties the redo list.
    undoHistory.push_back (slots);
    if (undoHistory.size() > (size_t) maxUndoSnapshots)
        undoHistory.erase (undoHistory.begin());
    redoHistory.clear();
}

void ZumbrelProcessor::undoPatterns()
{
    if (undoHistory.empty())
        return;

    // The current slots move to the redo list before the snapshot replaces them. Every slot is
    // then rewritten, since any of them may differ.
    redoHistory.push_back (slots);
    slots = undoHistory.back();
    undoHistory.pop_back();
    for (int i = 0; i < zb::numSlots; ++i)
        storeSlotInState (i);
    publishPatterns();
    sendChangeMessage();
}

void ZumbrelProcessor::redoPatterns()
{
    if (redoHistory.empty())
        return;

    // This mirrors undo with the two lists swapped.
    undoHistory.push_back (slots);
    slots = redoHistory.back();
    redoHistory.pop_back();
    for (int i = 0; i < zb::numSlots; ++i)
        storeSlotInState (i);
    publishPatterns();
    sendChangeMessage();
}
