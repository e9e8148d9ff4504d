/*
 * runRender turns parsed options into outputs by building a headless machine, preparing it at the
 * requested rate, and then taking fixed steps in order. It loads the state, loads the kit over it,
 * applies bars and tempo, writes the MIDI files, renders the audio and writes the WAV. The kit
 * comes after the state so that it replaces the state's sound, and bars and tempo come after both
 * so they override what was loaded. The first step that fails writes one line to err and ends with
 * exit code 1.
 */
#include "tools/render/RenderJob.h"
#include "tools/render/WavFileWriter.h"
#include "engine/HeadlessMachine.h"
#include "engine/OfflineRender.h"
#include "engine/StateBlock.h"
#include "engine/StateKeys.h"
#include "storage/Presets.h"
#include "storage/SampleKits.h"

namespace zb::render
{
namespace
{
juce::File fileFromArgument (const juce::String& path)
{
    // Relative paths are taken from the current working directory.
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// Restores a saved state. The machine ignores a block that is not ours without a word, so the
// block is checked the same way first and refused with a reason.
juce::String loadState (zb::DrumMachine& machine, const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.existsAsFile() || ! file.loadFileAsData (data))
        return "cannot read state file " + file.getFullPathName();

    // The same bytes are checked here and then handed to the machine, so a block that passes both
    // checks is what gets restored.
    const auto xml = zb::readStateXml (data.getData(), data.getSize());
    if (xml == nullptr || ! zb::stateTreeFromXml (*xml).isValid())
        return "not a Zumbrel state: " + file.getFullPathName();

    machine.loadState (data.getData(), data.getSize());
    return {};
}

// A folder loads as a sample kit, as when it is dropped on the editor; a file loads as a kit file,
// as a preset of the user's does. Either must bring something, or the render would silently use
// the sound the user meant to replace.
juce::String loadKit (zb::KitPresets& presets, const juce::File& path)
{
    if (path.isDirectory())
    {
        // Names are checked before loading, so "nothing matches" and "everything failed to load"
        // get different messages.
        if (! zb::folderHasKitSamples (path))
            return "no audio file in " + path.getFullPathName() + " is named after a sound";
        if (presets.loadSampleKit (path) == 0)
            return "none of the samples in " + path.getFullPathName() + " could be loaded";
        // The preset key is the prefix plus the full path, so the current preset names this exact
        // folder.
        presets.setCurrentPreset (zb::folderKeyPrefix + path.getFullPathName(), path.getFileName(), zb::sampleKitsCategory);
        return {};
    }

    if (! path.existsAsFile())
        return "cannot read kit " + path.getFullPathName();

    if (! presets.loadPreset (zb::userPresetEntry (path)))
        return "not a Zumbrel kit file: " + path.getFullPathName();
    return {};
}

juce::String decibelsText (float gain)
{
    // Zero or negative gain prints "-inf"; otherwise one decimal is shown, e.g. 0.5 gives "-6.0".
    return gain > 0.0f ? juce::String (juce::Decibels::gainToDecibels (gain, -1000.0f), 1) : juce::String ("-inf");
}
} // namespace

int runRender (const Options& options, std::ostream& out, std::ostream& err)
{
    auto fail = [&err] (const juce::String& message)
    {
        err << "zumbrel-render: " << message.toStdString() << std::endl;
        return 1;
    };

    // An empty output path means a MIDI-only run.
    const bool wantsAudio = options.outPath.isNotEmpty();
    const auto target = fileFromArgument (options.outPath);
    // An empty path resolves to the working directory itself, which is a folder, so the check
    // needs wantsAudio. It runs before any loading so a bad target fails fast.
    if (wantsAudio && target.isDirectory())
        return fail ("cannot write " + target.getFullPathName() + ": it is a folder");

    zb::HeadlessMachine instance;
    auto& live = instance.machine();
    // The machine is prepared at the requested rate before anything is loaded into it.
    live.prepare (options.sampleRate, zb::renderBlockSize);

    if (options.statePath.isNotEmpty())
        if (const auto problem = loadState (live, fileFromArgument (options.statePath)); problem.isNotEmpty())
            return fail (problem);

    if (options.kitPath.isNotEmpty())
        if (const auto problem = loadKit (live.presets(), fileFromArgument (options.kitPath)); problem.isNotEmpty())
            return fail (problem);

    // Zero keeps the export length from the state; otherwise the value goes straight into the
    // state tree.
    if (options.bars > 0)
        instance.parameters().tree().setProperty (zb::keys::exportBars, options.bars, nullptr);
    if (options.tempo > 0.0)
        instance.parameters().setValue ("tempo", (float) options.tempo);

    if (options.midiPath.isNotEmpty())
    {
        const auto folder = fileFromArgument (options.midiPath);
        juce::Array<juce::File> written;
        // The isDirectory test rejects a path that still is not a folder after createDirectory
        // reports success.
        if (! folder.createDirectory().wasOk() || ! folder.isDirectory() || ! live.exporter().writeMidiFiles (folder, &written))
            return fail ("cannot write MIDI files into " + folder.getFullPathName());
        out << "wrote " << written.size() << " MIDI files to " << folder.getFullPathName().toStdString() << std::endl;
    }

    // MIDI-only runs end here with success.
    if (! wantsAudio)
        return 0;

    // renderAudio sets this to the rate of the audio it returns, which is the rate used for the
    // WAV and the speed figure.
    double sampleRate = 0.0;
    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto audio = live.exporter().renderAudio (options.sound, sampleRate);
    // The elapsed time is clamped to 1 ms so the speed division below never divides by zero.
    const double seconds = std::max (1.0e-3, (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0);

    if (const auto problem = writeStereoWav (target, audio, sampleRate); problem.isNotEmpty())
        return fail (problem);

    // writeStereoWav has already refused a buffer with fewer than two channels, so reading channel
    // 1 here is in range.
    const float peak = std::max (audio.getMagnitude (0, 0, audio.getNumSamples()), audio.getMagnitude (1, 0, audio.getNumSamples()));
    // Speed is seconds of audio per second of work: 480000 frames at 48000 Hz rendered in 2 s
    // gives 5.0x.
    const double speed = audio.getNumSamples() / sampleRate / seconds;
    out << "wrote " << audio.getNumSamples() << " frames to " << target.getFullPathName().toStdString() << ", peak "
        << decibelsText (peak).toStdString() << " dBFS, " << juce::String (speed, 1).toStdString() << "x real time" << std::endl;
    return 0;
}
} // namespace zb::render
