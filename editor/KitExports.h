#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZumbrelProcessor;

// The EXPORT key's menu: every sound with notes and the whole kit as MIDI files, or rendered with
// the effects as WAV files, into a new time-stamped folder of the user's "MIDI" or "Audio" folder,
// which is then shown in the file manager. Message thread; an export blocks it until done.
namespace kitexport
{
enum MenuItem : int { midiItem = 1, audioItem = 2 };

juce::PopupMenu menu();

// Runs the export the menu item names and shows its folder. Returns the status text: where the
// files went, or that the folder could not be written (nothing is left behind then). Empty for any
// other item.
juce::String run (ZumbrelProcessor& processor, int menuItem);

// The audio files of every sound with notes and of the whole kit in a new folder under the user
// folder's "Audio"; an invalid file when any of them could not be written, in which case no folder
// is left behind.
juce::File exportAllAudio (ZumbrelProcessor& processor);
} // namespace kitexport
