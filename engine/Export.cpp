// Taking grooves out of the machine: WAV files rendered by the offline clone, and MIDI files of the
// edited pattern or the song. Every file is written whole, so an export that fails half-way never
// leaves a broken file, nor spoils one that was there before.

#include "engine/ZumbrelProcessor.h"
#include "groove/MidiFileWriter.h"
#include "sound/TextCase.h"
#include "storage/AtomicFile.h"
#include "storage/Folders.h"

#include <cmath>

namespace
{
bool hasNoteOns (const juce::MidiFile& file)
{
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (const auto* event : *file.getTrack (t))
            if (event->message.isNoteOn())   // a note-on of velocity 0 counts as a note-off
                return true;
    return false;
}

// The WAV is encoded in memory and handed to the disk in one write, so a disk that takes only part
// of it is noticed, which the writer's own seek back to the header would hide.
bool encodeWav (const juce::AudioBuffer<float>& audio, double sampleRate, juce::MemoryBlock& wav)
{
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (new juce::MemoryOutputStream (wav, false), sampleRate, 2, 24, {}, 0));
    if (writer == nullptr)
        return false;
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}
} // namespace

bool ZumbrelProcessor::inSongMode() const
{
    return chainOn.load() && chainLength >= 1;
}

double ZumbrelProcessor::exportTempo() const
{
    const float liveHostTempo = hostTempo.load();
    return liveHostTempo > 0.0f ? (double) liveHostTempo : (double) globalValue (zb::ids::tempo);
}

//==============================================================================
juce::String ZumbrelProcessor::audioFileName (int sound) const
{
    const bool song = inSongMode();
    juce::String name (song ? "Zumbrel - Song - " : "Zumbrel - ");
    // Anything but a sound renders the whole kit, so it is named so.
    name << (sound >= 0 && sound < zb::numSounds ? zb::lowerCase (getSoundName (sound, false)) : juce::String ("Full Kit"));
    if (! song)
        name << " - " << getExportBars() << " bars";
    // Halves to even, as the default rounding mode does.
    name << " - " << juce::String ((juce::int64) std::nearbyint (exportTempo())) << " BPM";
    return juce::File::createLegalFileName (name) + ".wav";
}

juce::File ZumbrelProcessor::writeAudioFile (int sound)
{
    const auto folder = zb::dragOutFolder ("Zumbrel Audio");
    if (folder == juce::File())
        return {};

    const auto target = folder.getChildFile (audioFileName (sound));
    juce::MemoryBlock wav;
    {
        double rate = 0.0;
        const auto audio = renderAudio (sound, rate);
        if (! encodeWav (audio, rate, wav))
            return {};
    }

    // Replaces the file of an earlier drag of the same sound at the same settings in one step.
    const bool written = zb::writeFileWhole (target, [&wav] (juce::OutputStream& out) {
        return out.write (wav.getData(), wav.getSize());
    }, 32768);
    return written ? target : juce::File();
}

//==============================================================================
juce::String ZumbrelProcessor::exportFileName (int sound) const
{
    if (sound < 0 || sound >= zb::numSounds)
        return "00 Full Kit";
    return juce::String (sound + 1).paddedLeft ('0', 2) + " " + getSoundName (sound, true) + " "
         + zb::lowerCase (getSoundName (sound, false));
}

juce::MidiFile ZumbrelProcessor::exportMidi (int sound) const
{
    const int voice = sound >= 0 && sound < zb::numSounds ? sound : -1;
    const float swing = globalValue (zb::ids::swing);
    if (inSongMode())
    {
        std::vector<zb::Pattern> song;
        for (int i = 0; i < juce::jmin (chainLength, zb::maxChainLength); ++i)
            song.push_back (slots[(size_t) juce::jlimit (0, zb::numSlots - 1, chain[(size_t) i])]);
        return zb::createSongMidiFile (song, voice, swing);
    }
    return zb::createMidiFile (slots[(size_t) juce::jlimit (0, zb::numSlots - 1, editSlot)], voice, getExportBars(), swing);
}

bool ZumbrelProcessor::soundHasNotesInExport (int sound) const
{
    return hasNoteOns (exportMidi (sound));
}

bool ZumbrelProcessor::writeMidiFiles (const juce::File& folder, juce::Array<juce::File>* written) const
{
    bool allWritten = true;
    // The sounds first, in order, then the kit, which is written even when it has no notes.
    for (int sound = 0; sound <= zb::numSounds; ++sound)
    {
        const bool kit = sound == zb::numSounds;
        const auto midi = exportMidi (kit ? -1 : sound);
        if (! kit && ! hasNoteOns (midi))
            continue;

        const auto file = folder.getChildFile (juce::File::createLegalFileName (exportFileName (kit ? -1 : sound)) + ".mid");
        if (zb::writeFileWhole (file, [&midi] (juce::OutputStream& out) { return midi.writeTo (out); }, 16384))
        {
            if (written != nullptr)
                written->add (file);
        }
        else
        {
            allWritten = false;
        }
    }
    return allWritten;
}

juce::File ZumbrelProcessor::exportAllMidi() const
{
    const auto parent = zb::userFolder().getChildFile ("MIDI");
    const auto name = juce::Time::getCurrentTime().formatted ("%Y-%m-%d %H.%M.%S") + (inSongMode() ? " Song" : "");

    // Two exports in the same second get a folder each rather than one folder mixing both.
    auto folder = parent.getChildFile (name);
    if (folder.exists())
        folder = parent.getNonexistentChildFile (name, {}, true);
    const bool parentExisted = parent.isDirectory();
    if (! folder.createDirectory().wasOk() || ! folder.isDirectory())
        return {};

    // A half-written export (a full disk) would pass for a whole one: it goes, and so does a "MIDI"
    // folder made for it alone (deleting a folder removes only an empty one).
    if (! writeMidiFiles (folder))
    {
        folder.deleteRecursively();
        if (! parentExisted)
            parent.deleteFile();
        return {};
    }
    return folder;
}
