#pragma once

// What files dropped on the front panel do to the processor: one audio file onto one sound,
// several sorted to the sounds their names name, a folder loaded as a sample kit, a kit file loaded
// as the whole kit. A file that cannot be read changes nothing. Kept apart from the panel so the
// behaviour can be driven and checked without a window.

#include <juce_core/juce_core.h>

class ZumbrelProcessor;

namespace drops
{
// An audio file of a type a sound can play, or a kit file (".zbkit").
bool isSampleFile (const juce::File& file);
bool isKitFile (const juce::File& file);

// Whether the panel takes a drag of these paths: at least one existing folder, or one existing file
// that is a sample or a kit file.
bool accepts (const juce::StringArray& paths);

// The one audio file of a drag that goes onto the sound under the pointer, so the sound under it
// may light up; false for any other drag.
bool isSingleSample (const juce::StringArray& paths);

struct Outcome
{
    juce::String status;     // the status line to show
    int selectSound = -1;    // the sound to select, -1 to leave the selection alone
};

// A drop: `soundUnderPointer` (-1 for none) and `selectedSound` decide where a single audio file
// goes when its name names no sound.
Outcome drop (ZumbrelProcessor& processor, const juce::StringArray& paths, int soundUnderPointer, int selectedSound);

// The status line when a folder holds no audio file named after a sound.
inline const char* const noKitSamplesText = "NO SAMPLES IN THAT FOLDER WITH A SOUND'S NAME (BD, SNARE, CLOSED HAT ...)";
} // namespace drops
