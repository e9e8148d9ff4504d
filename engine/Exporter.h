#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>

#include "engine/LiveState.h"
#include "engine/ParameterControl.h"
#include "engine/PatternStore.h"
#include "engine/SoundNames.h"

#include <functional>

// Taking grooves out of the machine (message thread; blocks while it works): WAV files rendered
// offline from a copy of the live state, and MIDI files of the edited pattern or, in song mode,
// of the chain. Every file is written whole, so an export that fails half-way never leaves a
// broken file, nor spoils one that was there before.
namespace zb
{
class Exporter
{
public:
    // What the export needs of the live instance beyond its components: its saved state (for the
    // offline copy) and the sample rate the host prepared it at (0 when no host has).
    struct LiveInstance
    {
        std::function<juce::MemoryBlock()> saveState;
        std::function<double()> hostSampleRate;
    };

    Exporter (const PatternStore& patterns, const SoundNames& names, const ParameterControl& parameters, const LiveView& live,
              const juce::ValueTree& state, LiveInstance instance);

    int getExportBars() const;        // the "exportBars" property: 1, 2, 4 or 8, else 4
    bool inSongMode() const;          // the chain is on and holds at least one box
    double exportTempo() const;       // the host's tempo when it gives one, else the "tempo" parameter

    // Renders a sound (0..10) or the whole kit (-1) with the effects printed in; reports the rate.
    juce::AudioBuffer<float> renderAudio (int sound, double& sampleRateUsed);

    // Renders and writes a 24-bit stereo WAV file in the user's private "Zumbrel Audio"
    // (dragOutFolder); an invalid file when it cannot be written.
    juce::File writeAudioFile (int sound);
    juce::String audioFileName (int sound) const;

    // The MIDI files of every sound with notes and of the whole kit into a new time-stamped folder
    // under the user folder's "MIDI"; an invalid file when the folder cannot be made or a file cannot
    // be written, in which case no folder is left behind.
    juce::File exportAllMidi() const;

    // The same files into a given folder, which must exist; true when every file due was written.
    bool writeMidiFiles (const juce::File& folder, juce::Array<juce::File>* written = nullptr) const;

    juce::MidiFile exportMidi (int sound) const;        // the edited pattern, or the song, as MIDI
    bool soundHasNotesInExport (int sound) const;
    juce::String exportFileName (int sound) const;      // "01 BD bass drum", "00 Full Kit"; no extension

private:
    const PatternStore& patterns;
    const SoundNames& names;
    const ParameterControl& parameters;
    const LiveView& live;
    const juce::ValueTree& state;
    LiveInstance instance;
};
} // namespace zb
