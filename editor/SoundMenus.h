#pragma once

// The sound menu (a right-click on a sound's strip, lane name or card: its TYPE, renaming, its own
// output) and the output menu of the outputs button (MIDI OUT, and every sound's output). Building
// a menu and acting on the item picked are kept apart from showing it, so both can be checked
// without a window.

#include <juce_gui_basics/juce_gui_basics.h>

class ZumbrelProcessor;

namespace soundmenus
{
// Sound menu items: 1..3 the TYPEs, then these.
enum SoundItem : int { renameItem = 10, resetNameItem = 11, ownOutputItem = 12 };

juce::PopupMenu soundMenu (const ZumbrelProcessor& processor, int sound);

// What the item picked in a sound's menu does. True when it asks for the name editor, which is
// the panel's to open.
bool applySoundItem (ZumbrelProcessor& processor, int sound, int item);

// Output menu items: MIDI OUT off, with the sound, alone; every sound in the main mix or on its
// own output; sound i on or off its own output (firstSoundItem + i).
enum OutputItem : int { midiOffItem = 1, midiWithSoundItem = 2, midiOnlyItem = 3, allInMixItem = 10, allOwnItem = 11,
                        firstSoundItem = 20 };

juce::PopupMenu outputMenu (const ZumbrelProcessor& processor);
void applyOutputItem (ZumbrelProcessor& processor, int item);
} // namespace soundmenus
