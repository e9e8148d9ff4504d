#include "engine/Exporter.h"
#include "engine/OfflineRender.h"
#include "engine/StateKeys.h"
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

namespace zb
{
Exporter::Exporter (const PatternStore& patternStore, const SoundNames& soundNames, const ParameterControl& parameterControl,
                    const LiveView& liveView, const juce::ValueTree& stateTree, LiveInstance liveInstance)
    : patterns (patternStore), names (soundNames), parameters (parameterControl), live (liveView), state (stateTree),
      instance (std::move (liveInstance))
{
}

int Exporter::getExportBars() const
{
    const auto& value = state[keys::exportBars];
    if (value.isVoid())
        return 4;
    const int bars = (int) value;
    return bars == 1 || bars == 2 || bars == 4 || bars == 8 ? bars : 4;
}

juce::AudioBuffer<float> Exporter::renderAudio (int sound, double& sampleRateUsed)
{
    RenderRequest request;
    request.sound = sound;
    request.songMode = inSongMode();
    request.editSlot = patterns.editSlot();
    request.tempo = exportTempo();
    const double hostRate = instance.hostSampleRate != nullptr ? instance.hostSampleRate() : 0.0;
    request.sampleRate = hostRate > 8000.0 ? hostRate : renderFallbackRate;
    request.steps = 0;
    if (request.songMode)
    {
        for (int i = 0; i < juce::jmin (patterns.chainLength(), maxChainLength); ++i)
            request.steps += patterns.slot (patterns.chain()[(size_t) i]).cycleLength();
    }
    else
    {
        request.steps = getExportBars() * 16;
    }

    sampleRateUsed = request.sampleRate;
    return renderOffline (instance.saveState(), request);
}

bool Exporter::inSongMode() const
{
    return patterns.inSongMode();
}

double Exporter::exportTempo() const
{
    const float liveHostTempo = live.hostTempo.load();
    return liveHostTempo > 0.0f ? (double) liveHostTempo : (double) parameters.value ("tempo");
}

//==============================================================================
juce::String Exporter::audioFileName (int sound) const
{
    const bool song = inSongMode();
    juce::String name (song ? "Zumbrel - Song - " : "Zumbrel - ");
    // Anything but a sound renders the whole kit, so it is named so.
    name << (sound >= 0 && sound < numSounds ? zb::lowerCase (names.getSoundName (sound, false)) : juce::String ("Full Kit"));
    if (! song)
        name << " - " << getExportBars() << " bars";
    // Halves to even, as the default rounding mode does.
    name << " - " << juce::String ((juce::int64) std::nearbyint (exportTempo())) << " BPM";
    return juce::File::createLegalFileName (name) + ".wav";
}

juce::File Exporter::writeAudioFile (int sound)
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
    const bool written = writeFileWhole (target, [&wav] (juce::OutputStream& out) {
        return out.write (wav.getData(), wav.getSize());
    }, 32768);
    return written ? target : juce::File();
}

//==============================================================================
juce::String Exporter::exportFileName (int sound) const
{
    if (sound < 0 || sound >= numSounds)
        return "00 Full Kit";
    return juce::String (sound + 1).paddedLeft ('0', 2) + " " + names.getSoundName (sound, true) + " "
         + zb::lowerCase (names.getSoundName (sound, false));
}

juce::MidiFile Exporter::exportMidi (int sound) const
{
    const int voice = sound >= 0 && sound < numSounds ? sound : -1;
    const float swing = parameters.value ("swing");
    if (inSongMode())
    {
        std::vector<Pattern> song;
        for (int i = 0; i < juce::jmin (patterns.chainLength(), maxChainLength); ++i)
            song.push_back (patterns.slot (patterns.chain()[(size_t) i]));
        return createSongMidiFile (song, voice, swing);
    }
    return createMidiFile (patterns.slot (patterns.editSlot()), voice, getExportBars(), swing);
}

bool Exporter::soundHasNotesInExport (int sound) const
{
    return hasNoteOns (exportMidi (sound));
}

bool Exporter::writeMidiFiles (const juce::File& folder, juce::Array<juce::File>* written) const
{
    bool allWritten = true;
    // The sounds first, in order, then the kit, which is written even when it has no notes.
    for (int sound = 0; sound <= numSounds; ++sound)
    {
        const bool kit = sound == numSounds;
        const auto midi = exportMidi (kit ? -1 : sound);
        if (! kit && ! hasNoteOns (midi))
            continue;

        const auto file = folder.getChildFile (juce::File::createLegalFileName (exportFileName (kit ? -1 : sound)) + ".mid");
        if (writeFileWhole (file, [&midi] (juce::OutputStream& out) { return midi.writeTo (out); }, 16384))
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

juce::File Exporter::exportAllMidi() const
{
    const auto parent = userFolder().getChildFile ("MIDI");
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
} // namespace zb
