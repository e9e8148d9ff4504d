#pragma once

#include "engine/core/PatternModel.h"

#include <array>

// What the pattern widgets (step grid, length controls, pattern and chain bars) need of the
// machine's patterns: the sixteen slots and the one being edited, the undo history, the clipboard
// and the chain. The widgets keep no pattern of their own; they read through this on every paint
// and change patterns only through it. Message thread only.
class PatternEditing
{
public:
    using Chain = std::array<int, zb::maxChainLength>;

    virtual ~PatternEditing() = default;

    // The slot shown and edited (0..15), and the one asked to play next.
    virtual int editSlot() const = 0;
    virtual int queuedSlot() const = 0;

    // A slot's pattern (the slot clamped to 0..15), and whether any of its lanes has a step on.
    virtual const zb::Pattern& pattern (int slot) const = 0;
    virtual bool slotHasNotes (int slot) const = 0;

    // Stores a pattern in a slot (0..15). A pattern equal to the slot's is not an edit and records
    // nothing; with `withUndo` the slots as they were become one undo step.
    virtual void setSlot (int slot, const zb::Pattern& pattern, bool withUndo) = 0;

    // The slots as they are become one undo step: taken once at the start of a gesture whose
    // changes then go in without undo.
    virtual void pushUndoSnapshot() = 0;

    // Asks for a slot to play next; while stopped it is also the slot edited from then on.
    virtual void selectSlot (int slot) = 0;

    // The one-pattern clipboard. Pasting records an undo step and does nothing while it is empty;
    // a variation is a fresh mutation of the clipboard's pattern each time.
    virtual bool clipboardFull() const = 0;
    virtual void copySlot (int slot) = 0;
    virtual void pasteToSlot (int slot, bool asVariation) = 0;

    // The chain (the song): up to 32 slot numbers played in turn while chain mode is on.
    virtual bool chainOn() const = 0;
    virtual int chainLength() const = 0;            // 0..32
    virtual int chainEntry (int index) const = 0;   // the slot in box `index`, 0..15
    // Replaces the chain; entries at and beyond `length` are ignored.
    virtual void setChain (const Chain& entries, int length) = 0;

    //==============================================================================
    const zb::Pattern& editedPattern() const { return pattern (editSlot()); }

    Chain chain() const
    {
        Chain entries {};
        for (int i = 0; i < chainLength(); ++i)
            entries[(size_t) i] = chainEntry (i);
        return entries;
    }

    // The length (clamped to 1..32) of one lane of the edited pattern, as its own undo step.
    void setLaneLength (int lane, int length)
    {
        if (lane < 0 || lane >= zb::numSounds)
            return;
        auto edited = editedPattern();
        edited.lanes[(size_t) lane].length = length < 1 ? 1 : (length > zb::maxSteps ? zb::maxSteps : length);
        setSlot (editSlot(), edited, true);
    }
};
