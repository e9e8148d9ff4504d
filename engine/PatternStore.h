#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "engine/LiveState.h"
#include "engine/ParameterControl.h"
#include "engine/PatternHandoff.h"
#include "engine/core/PatternModel.h"
#include "groove/GeneratorSettings.h"

#include <functional>
#include <vector>

// The sixteen pattern slots, the slot being edited, the chain, the clipboard and the undo history.
// Message thread. Every change ends the same way: the changed slots are written into the state tree
// as text, slots and chain are handed to the audio thread together (PatternHandoff), and `onChange`
// tells the editor to refresh. The audio thread never reads these; it plays its own copies.
namespace zb
{
class PatternStore
{
public:
    using ChainEntries = std::array<int, maxChainLength>;

    PatternStore (juce::ValueTree& state, ParameterControl& parameters, PlayRequests& requests, const LiveView& live,
                  std::function<void()> onChange);

    // What the slots hold.
    const PatternSet& slots() const noexcept { return patterns; }
    const Pattern& slot (int index) const noexcept { return patterns[(size_t) juce::jlimit (0, numSlots - 1, index)]; }
    bool slotHasNotes (int index) const noexcept { return slot (index).hasNotes(); }

    // The slot shown and edited. Setting it sends no change message; the caller does when it must.
    int editSlot() const noexcept { return edited; }
    void setEditSlot (int index) noexcept { edited = juce::jlimit (0, numSlots - 1, index); }

    // The chain: slot numbers 0..15 in play order; entries at and beyond the length are ignored.
    const ChainEntries& chain() const noexcept { return chainEntries; }
    int chainLength() const noexcept { return chainSize; }
    void setChain (const ChainEntries& entries, int length);   // then as chainChanged
    void chainChanged();                                         // stores, publishes, notifies
    bool inSongMode() const noexcept { return requests.chainOn.load() && chainSize >= 1; }

    // The one-pattern clipboard. Copying sends no change message; the caller does.
    bool hasClipboard() const noexcept { return clipboardFull; }
    const Pattern& clipboard() const noexcept { return clipboardPattern; }
    void copyToClipboard (const Pattern& pattern) noexcept;
    void clearClipboard() noexcept { clipboardFull = false; }

    // The generator seed last used, saved with every slot.
    std::uint32_t seed() const noexcept { return generatorSeed; }
    void setSeed (std::uint32_t newSeed) noexcept { generatorSeed = newSeed; }

    // The generator's settings from its parameters (no style chosen).
    GeneratorSettings generatorSettings() const;

    // Edits.
    void setSlot (int index, const Pattern& pattern, bool withUndo);
    // Without storing, publishing or notifying: for building the first state.
    void setSlotQuietly (int index, const Pattern& pattern) noexcept { patterns[(size_t) juce::jlimit (0, numSlots - 1, index)] = pattern; }
    void setStep (int lane, int step, std::uint8_t velocity);
    void pasteToSlot (int index, bool asVariation);
    void selectSlot (int index);
    void setChainOn (bool on);
    void storeSlotInState (int index);

    // Rolls a new groove into the slot now playing (or queued), keeping locked lanes; undoable.
    void regenerateTarget();

    // Undo and redo of pattern edits: snapshots of all sixteen slots.
    void pushUndoSnapshot();
    void undoPatterns();
    void redoPatterns();
    bool canUndo() const noexcept { return ! undoHistory.empty(); }
    bool canRedo() const noexcept { return ! redoHistory.empty(); }
    size_t undoDepth() const noexcept { return undoHistory.size(); }
    size_t redoDepth() const noexcept { return redoHistory.size(); }

    // Rebuilds the patterns from a loaded state tree: slots, queued and edited slot (from the
    // "pattern" parameter), chain, chain mode, seed; empties the histories. The clipboard stays.
    // Nothing is stored or published yet: storeAllAndPublish finishes the load.
    void restoreFrom (const juce::ValueTree& tree);

    // Writes every slot's text in its normal form (and the seed), then publishes.
    void storeAllAndPublish();

    // Copies slots and chain into the hand-off for the audio thread.
    void publish();
    PatternHandoff& handoff() noexcept { return patternHandoff; }

    static constexpr int maxUndoSnapshots = 60;

private:
    void stepHistory (std::vector<PatternSet>& from, std::vector<PatternSet>& onto);

    juce::ValueTree& state;
    ParameterControl& parameters;
    PlayRequests& requests;
    const LiveView& live;
    std::function<void()> onChange;

    PatternSet patterns {};
    int edited = 0;
    Pattern clipboardPattern {};
    bool clipboardFull = false;
    ChainEntries chainEntries {};
    int chainSize = 0;
    std::uint32_t generatorSeed = 0x1A2B3C4Du;
    std::vector<PatternSet> undoHistory, redoHistory;
    PatternHandoff patternHandoff;
};
} // namespace zb
