#pragma once

// What the front panel's pattern, generator and export-length controls do to the processor. Kept
// apart from the components so the behaviour can be driven and checked without a window.

#include <juce_core/juce_core.h>

class ZumbrelProcessor;

namespace actions
{
// One seed from the framework's shared random generator (message thread only).
unsigned drawSeed();

// The edited pattern into the clipboard; PASTE can enable itself on the change message.
void copyPattern (ZumbrelProcessor& processor);

// The clipboard into the edited slot with an undo step; nothing while the clipboard is empty.
void pastePattern (ZumbrelProcessor& processor);

// Switches the chain on or off. An empty chain that is off is not switched on: the result is then
// the hint to show instead, otherwise empty.
juce::String toggleChain (ZumbrelProcessor& processor);

// A newly generated lane in the edited pattern, keeping the lane's lock; one undo step.
void rollLane (ZumbrelProcessor& processor, int lane, unsigned seed);

// Flips a lane's lock without an undo step.
void toggleLaneLock (ZumbrelProcessor& processor, int lane);

// A new groove in the edited slot, with the seed kept by the processor and a swing that suits the
// groove's feel. Returns the status text naming the feel and the swing.
juce::String generateGroove (ZumbrelProcessor& processor, unsigned seed);

// A variation of the edited pattern; one undo step.
void mutateGroove (ZumbrelProcessor& processor, unsigned seed);

// Every unlocked lane emptied and back to 16 steps; step settings stay. One undo step, or none
// when nothing changed.
void clearPattern (ZumbrelProcessor& processor);

// The swing GENERATE sets for a groove of this feel made from this seed: inside the feel's range,
// on a half-percent grid, 56 for a feel the library does not know.
float swingFor (unsigned seed, int feel);

// The status text after GENERATE: the feel's name (or "Your own") and the current swing.
juce::String grooveStatus (const ZumbrelProcessor& processor);

// The export length box: item ids 1..4 are 1, 2, 4 and 8 bars.
int barsForLengthItem (int itemId);
int lengthItemForBars (int bars);
void setExportBars (ZumbrelProcessor& processor, int itemId);

// The hint for SAMPLE on a sound that has no sample for its current type, or empty when it has one.
juce::String missingSampleHint (const ZumbrelProcessor& processor, int sound);
} // namespace actions
