/*
 * Loads the built plug-in through JUCE's VST3 or LV2 host format and gives the tests small helpers
 * around the instance. Both loaders go through instantiate, which returns the format together with
 * the instance and reports any failure as text in error. The other helpers read parameters and
 * state. runBlocks prepares the instance, processes blocks while advancing a TestPlayHead after
 * each one, and then releases it.
 */
#include "PluginLoader.h"

#include <cmath>

namespace zbhost
{
namespace
{
LoadedPlugin instantiate (std::unique_ptr<juce::AudioPluginFormat> format, const juce::String& fileOrIdentifier)
{
    LoadedPlugin loaded;
    // The format is moved into the result first, so every returned value owns it, even one that
    // failed.
    loaded.format = std::move (format);

    juce::OwnedArray<juce::PluginDescription> types;
    loaded.format->findAllTypesForFile (types, fileOrIdentifier);

    // A path or URI that names nothing gives no types; instance stays null, so the result tests
    // false.
    if (types.isEmpty())
    {
        loaded.error = "no plug-in found in " + fileOrIdentifier;
        return loaded;
    }

    // The synchronous form runs the creation right here on the message thread, so no message
    // loop has to spin for it.
    loaded.instance = loaded.format->createInstanceFromDescription (*types.getFirst(), hostSampleRate,
                                                                    hostBlockSize, loaded.error);
    // The creation can fail and still leave error empty; filling it here means every null instance
    // comes with a message.
    if (loaded.instance == nullptr && loaded.error.isEmpty())
        loaded.error = "the format returned no instance";
    return loaded;
}
} // namespace

LoadedPlugin loadVst3()
{
    return instantiate (std::make_unique<juce::VST3PluginFormat>(), ZUMBREL_VST3_PATH);
}

LoadedPlugin loadLv2()
{
    auto format = std::make_unique<juce::LV2PluginFormat>();
    const auto bundle = juce::File (ZUMBREL_LV2_PATH);
    // The bundle lives in the build tree, not on the default LV2 path; scanning its parent folder
    // makes the plug-in known to the format's world under its URI.
    format->searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), false);
    return instantiate (std::move (format), ZUMBREL_LV2_URI);
}

std::vector<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& plugin)
{
    std::vector<juce::AudioProcessorParameter*> result;
    auto* bypass = plugin.getBypassParameter();
    for (auto* p : plugin.getParameters())
        if (p != bypass)
            result.push_back (p);
    return result;
}

juce::MemoryBlock stateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock block;
    plugin.getStateInformation (block);
    return block;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (1024) == name)
            return p;
    return nullptr;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> TestPlayHead::getPosition() const
{
    PositionInfo info;
    // At 48000 Hz and 124 bpm, a timeInSamples of 96000 gives 2 s and a ppq of about 4.133, so the
    // last bar starts at 4.0.
    const auto seconds = (double) timeInSamples / sampleRate;
    const auto ppq = seconds * bpm / 60.0;
    info.setBpm (bpm);
    info.setTimeSignature (TimeSignature { 4, 4 });
    info.setTimeInSamples (timeInSamples);
    info.setTimeInSeconds (seconds);
    info.setPpqPosition (ppq);
    info.setPpqPositionOfLastBarStart (std::floor (ppq / 4.0) * 4.0);
    info.setIsPlaying (isPlaying);
    return info;
}

bool runBlocks (juce::AudioPluginInstance& plugin, TestPlayHead& head, int numBlocks)
{
    plugin.enableAllBuses();
    plugin.setPlayHead (&head);
    plugin.prepareToPlay (head.sampleRate, hostBlockSize);

    // One buffer serves as both input and output, so it needs the larger of the two channel
    // counts.
    const auto channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, hostBlockSize);
    juce::MidiBuffer midi;
    bool finite = true;

    for (int block = 0; block < numBlocks; ++block)
    {
        buffer.clear();
        midi.clear();
        // Note 36 on MIDI channel 10 starts in block 0 and ends in block 1; all later blocks get
        // no events.
        if (block == 0)
            midi.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 100), 0);
        if (block == 1)
            midi.addEvent (juce::MidiMessage::noteOff (10, 36), 0);

        plugin.processBlock (buffer, midi);

        // Once any sample is not finite, finite stays false, but all blocks still run.
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                finite = finite && std::isfinite (buffer.getSample (ch, i));

        head.advance (hostBlockSize);
    }

    plugin.releaseResources();
    plugin.setPlayHead (nullptr);
    return finite;
}
} // namespace zbhost
