#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

// What the drag chips hand over: a sound's (or the whole kit's, voice -1) MIDI and audio, and the
// names its files are given. Message thread only.
class DragExport
{
public:
    virtual ~DragExport() = default;

    // CHAIN is on and the chain holds boxes: the MIDI is the whole song.
    virtual bool inSongMode() const = 0;

    // The sound's name, short ("BD") or long ("BASS DRUM", or the user's own name).
    virtual juce::String soundName (int voice, bool shortForm) const = 0;

    // The edited pattern over the export length, or the song, as a MIDI file.
    virtual juce::MidiFile midi (int voice) const = 0;

    // Renders the audio and writes it whole to a file; an invalid file when that fails. Blocks.
    virtual juce::File writeAudioFile (int voice) = 0;
};
