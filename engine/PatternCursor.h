#pragma once

#include "engine/PatternHandoff.h"

#include <cstdint>

// Which pattern plays and the step it started on, and the rules by which the steps change it: a
// queued slot takes over when the playing pattern comes round, a slot chosen by MIDI on the next bar
// line, the chain's next box when the playing pattern comes round. A plain value, so the sequencer
// can work out on a copy which pattern a step a little ahead will belong to.
namespace zb
{
struct PatternCursor
{
    int slot = 0;
    std::int64_t patternStart = 0;  // global step on which the playing pattern started
    int chainPosition = -1;         // box of the chain playing, -1 before the first
    bool midiSlotPending = false;   // a slot chosen by MIDI waits for the next bar line
};

// What decides the pattern changes in one block.
struct SwitchRules
{
    const Playlist& playlist;
    bool chainMode = false;
    int requested = 0;   // the queued slot
    int midiSlot = 0;    // the slot chosen by MIDI

    int cycleOf (int slot) const noexcept;
    int chainEntry (int position) const noexcept;
};

// Applies the pattern change due on step s; true when the pattern changed. Nothing changes before
// the playing pattern has started (a host's count-in).
bool decideStep (PatternCursor& cursor, std::int64_t s, const SwitchRules& rules) noexcept;

// Lines the playing pattern up with the host's grid at a position it jumped or came round to: the
// pattern starts on the last whole cycle at or before it. A position before 0 is a count-in: the
// pattern starts at 0, as if the host had started there.
void alignToHost (PatternCursor& cursor, double position, const SwitchRules& rules) noexcept;
} // namespace zb
