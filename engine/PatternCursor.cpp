/*
 * Decides, step by step, which pattern slot plays and on which global step it started, and
 * re-anchors that start when the host jumps. decideStep makes at most one switch per step. A slot
 * chosen by MIDI waits for a bar line, chain mode advances through the chain boxes, and otherwise
 * the queued slot takes over when the playing pattern comes round. alignToHost recomputes the
 * start from the host position.
 */
#include "engine/PatternCursor.h"

#include <algorithm>
#include <cmath>

namespace zb
{
int SwitchRules::cycleOf (int slot) const noexcept
{
    // The slot index is clamped, so an out-of-range slot reads the cycle of the nearest end slot.
    return playlist.patterns[(size_t) std::clamp (slot, 0, numSlots - 1)].cycleLength();
}

int SwitchRules::chainEntry (int position) const noexcept
{
    return std::clamp (playlist.chain[(size_t) std::clamp (position, 0, maxChainLength - 1)], 0, numSlots - 1);
}

bool decideStep (PatternCursor& cursor, std::int64_t s, const SwitchRules& rules) noexcept
{
    if (s < cursor.patternStart)
        return false;

    int next = -1;
    if (cursor.midiSlotPending)
    {
        // Bar lines fall on every 16th global step, so the slot chosen by MIDI is applied on step
        // 0, 16, 32 and so on.
        if (floorMod (s, 16) == 0)
        {
            cursor.midiSlotPending = false;
            next = std::clamp (rules.midiSlot, 0, numSlots - 1);
        }
    }
    else
    {
        // The pattern comes round on whole cycles from its start: with start 32 and cycle 16, on
        // steps 32, 48 and 64.
        const bool comesRound = floorMod (s - cursor.patternStart, rules.cycleOf (cursor.slot)) == 0;
        const int chainLength = std::clamp (rules.playlist.chainLength, 0, maxChainLength);
        if (rules.chainMode && chainLength >= 1)
        {
            // The start step itself does not advance the chain. From -1 the chain moves to box 0,
            // and the last box wraps back to 0.
            if (comesRound && s > cursor.patternStart)
            {
                cursor.chainPosition = cursor.chainPosition < 0 ? 0 : (cursor.chainPosition + 1) % chainLength;
                next = rules.chainEntry (cursor.chainPosition);
            }
        }
        else if (comesRound && rules.requested != cursor.slot)
        {
            next = rules.requested;
        }
    }

    if (next < 0)
        return false;
    cursor.slot = next;
    cursor.patternStart = s;
    return true;
}

void alignToHost (PatternCursor& cursor, double position, const SwitchRules& rules) noexcept
{
    if (position < 0.0)
    {
        cursor.patternStart = 0;
        return;
    }
    const int cycle = rules.cycleOf (cursor.slot);
    // The host position is multiplied by 4 to get steps. With position 9.3 and cycle 16,
    // floor(37.2) = 37 and floorDiv(37, 16) = 2, so the pattern starts on step 32.
    cursor.patternStart = floorDiv ((std::int64_t) std::floor (4.0 * position), cycle) * cycle;
}
} // namespace zb
