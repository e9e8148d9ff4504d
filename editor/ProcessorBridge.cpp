/*
 * Forwards the widgets' pattern, transport and export calls to the processor. Atomic values are
 * read with load(), and slot numbers, chain indices and chain lengths are clamped into range
 * before they are passed on or handed back. The bridge holds only a reference, so the processor
 * must outlive it.
 */
#include "editor/ProcessorBridge.h"

#include "engine/plugin/ZumbrelProcessor.h"

namespace
{
// Pins any slot number into 0..numSlots-1: -1 becomes 0 and numSlots becomes numSlots-1, so a
// stray index never reaches outside the slot table.
int clampSlot (int slot) noexcept { return juce::jlimit (0, zb::numSlots - 1, slot); }
} // namespace

ProcessorBridge::ProcessorBridge (ZumbrelProcessor& p) : processor (p) {}

//==============================================================================
int ProcessorBridge::editSlot() const { return processor.patterns().editSlot(); }
// Loaded from the processor's atomic and then clamped, so a reader always gets a usable slot index
// even when the stored value lies outside the range.
int ProcessorBridge::queuedSlot() const { return clampSlot (processor.queuedSlot.load()); }
const zb::Pattern& ProcessorBridge::pattern (int slot) const { return processor.patterns().slot (slot); }
bool ProcessorBridge::slotHasNotes (int slot) const { return processor.slotHasNotes (slot); }

void ProcessorBridge::setSlot (int slot, const zb::Pattern& pattern, bool withUndo)
{
    processor.setSlot (clampSlot (slot), pattern, withUndo);
}

void ProcessorBridge::pushUndoSnapshot() { processor.pushUndoSnapshot(); }
void ProcessorBridge::selectSlot (int slot) { processor.selectSlot (slot); }
bool ProcessorBridge::clipboardFull() const { return processor.patterns().hasClipboard(); }

void ProcessorBridge::copySlot (int slot)
{
    processor.patterns().copyToClipboard (processor.patterns().slot (slot));
    // Copying changes no pattern, so nothing else would notify listeners; the change message is
    // sent here so they can re-read clipboardFull().
    processor.sendChangeMessage();   // PASTE enables itself
}

void ProcessorBridge::pasteToSlot (int slot, bool asVariation) { processor.pasteToSlot (slot, asVariation); }
bool ProcessorBridge::chainOn() const { return processor.chainOn.load(); }
// Clamped to 0..maxChainLength, so a caller looping up to this length with chainEntry never
// indexes past the fixed chain array.
int ProcessorBridge::chainLength() const { return juce::jlimit (0, zb::maxChainLength, processor.patterns().chainLength()); }

int ProcessorBridge::chainEntry (int index) const
{
    // Both the index and the stored slot are clamped; for example, index maxChainLength + 2 reads
    // the last entry, maxChainLength - 1.
    return clampSlot (processor.patterns().chain()[(size_t) juce::jlimit (0, zb::maxChainLength - 1, index)]);
}

void ProcessorBridge::setChain (const Chain& entries, int length)
{
    // Value-initialised, so every entry that the input does not fill stays at slot 0.
    zb::PatternStore::ChainEntries clamped {};
    // Copies at most as many entries as the fixed array holds: a longer input is cut short, and a
    // shorter one leaves the rest at 0.
    for (size_t i = 0; i < entries.size() && i < clamped.size(); ++i)
        clamped[i] = clampSlot (entries[i]);
    processor.patterns().setChain (clamped, juce::jlimit (0, zb::maxChainLength, length));
}

//==============================================================================
bool ProcessorBridge::isPlaying() const { return processor.playing.load(); }
std::int64_t ProcessorBridge::stepPosition() const { return processor.stepPosition.load(); }
// Clamped like queuedSlot; the chain position below is passed on as stored, without clamping.
int ProcessorBridge::playingSlot() const { return clampSlot (processor.playingSlotShown.load()); }
int ProcessorBridge::chainPosition() const { return processor.chainPositionShown.load(); }
float ProcessorBridge::hostTempo() const { return processor.hostTempo.load(); }
// Looked up by the "tempo" ID on each call; if no parameter has that ID, the value-tree state
// returns nullptr.
juce::RangedAudioParameter* ProcessorBridge::tempoParameter() const { return processor.parameters.getParameter ("tempo"); }

//==============================================================================
bool ProcessorBridge::inSongMode() const { return processor.inSongMode(); }
juce::String ProcessorBridge::soundName (int voice, bool shortForm) const { return processor.getSoundName (voice, shortForm); }
juce::MidiFile ProcessorBridge::midi (int voice) const { return processor.exportMidi (voice); }
juce::File ProcessorBridge::writeAudioFile (int voice) { return processor.writeAudioFile (voice); }
