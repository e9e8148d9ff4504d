#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/DrumMachine.h"
#include "engine/OfflineRender.h"
#include "engine/StateKeys.h"
#include "engine/plugin/BlockTimer.h"
#include "engine/plugin/MessageThreadHold.h"
#include "engine/plugin/PluginParameters.h"
#include "storage/UpdateCheck.h"

#include <array>
#include <atomic>

// The plug-in processor: the adapter between the framework and the drum machine. It owns the
// framework's parameter state (built from the parameter table), the buses, the editor's creation,
// the change messages and the regeneration when a generator control moves, and one DrumMachine
// whose components do the work (see docs/architecture.md). processBlock runs on the host's audio
// thread; the state calls and the instance's life may come from any thread (they hold the message
// thread still meanwhile); every other operation runs on the message thread. The operations below forward to the
// components under the names hosts, tools and the editor have always called.
class ZumbrelProcessor : public juce::AudioProcessor,
                         public juce::ChangeBroadcaster,
                         public juce::AudioProcessorValueTreeState::Listener,
                         public juce::AsyncUpdater
{
public:
    // The shared update checker comes first so that it is released last.
    juce::SharedResourcePointer<zb::updates::Checker> pluginUpdateChecker;

private:
    // Held while the instance is built and while it is torn down on a host's thread: the parameter
    // state's timer starts with it and must not run against half-built or freed members.
    zb::MessageThreadHold lifetimeHold;

public:

    using Trigger = zb::Trigger;
    using SampleTable = zb::SampleTable;

    ZumbrelProcessor();
    ~ZumbrelProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;

    //==============================================================================
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout() { return zb::createParameterLayout(); }
    static juce::String voiceParameter (int sound, const juce::String& suffix) { return zb::voiceParameterId (sound, suffix); }
    static juce::String outputName (int sound);

    void setParameterValue (const juce::String& id, float value) { pluginParameters.setValue (id, value); }
    void setOwnOutput (int sound, bool own);
    zb::GeneratorSettings getGeneratorSettings() const { return machine.patterns().generatorSettings(); }
    zb::VoiceParams readVoiceParams (int sound) const { return machine.engine().readVoiceParams (sound); }

    // The components, for the editor and the tests.
    zb::DrumMachine& drumMachine() noexcept { return machine; }
    zb::PatternStore& patterns() noexcept { return machine.patterns(); }
    const zb::PatternStore& patterns() const noexcept { return machine.patterns(); }
    zb::SampleBank& samples() noexcept { return machine.samples(); }
    const zb::SampleBank& samples() const noexcept { return machine.samples(); }

    // Pattern slots, chain and undo (zb::PatternStore).
    bool slotHasNotes (int slot) const { return machine.patterns().slotHasNotes (slot); }
    void setSlot (int slot, const zb::Pattern& pattern, bool withUndo) { machine.patterns().setSlot (slot, pattern, withUndo); }
    void setStep (int lane, int step, std::uint8_t velocity) { machine.patterns().setStep (lane, step, velocity); }
    void pasteToSlot (int slot, bool asVariation) { machine.patterns().pasteToSlot (slot, asVariation); }
    void selectSlot (int slot) { machine.patterns().selectSlot (slot); }
    void setChainOn (bool on) { machine.patterns().setChainOn (on); }
    void chainChanged() { machine.patterns().chainChanged(); }
    void storeSlotInState (int slot) { machine.patterns().storeSlotInState (slot); }
    static juce::Identifier slotKey (int slot) { return zb::keys::slotKey (slot); }
    void pushUndoSnapshot() { machine.patterns().pushUndoSnapshot(); }
    void undoPatterns() { machine.patterns().undoPatterns(); }
    void redoPatterns() { machine.patterns().redoPatterns(); }
    bool canUndo() const noexcept { return machine.patterns().canUndo(); }
    bool canRedo() const noexcept { return machine.patterns().canRedo(); }
    size_t undoDepth() const noexcept { return machine.patterns().undoDepth(); }
    size_t redoDepth() const noexcept { return machine.patterns().redoDepth(); }

    // Exports and the offline render (zb::Exporter).
    bool inSongMode() const { return machine.exporter().inSongMode(); }
    double exportTempo() const { return machine.exporter().exportTempo(); }
    int getExportBars() const { return machine.exporter().getExportBars(); }
    juce::AudioBuffer<float> renderAudio (int sound, double& sampleRateUsed) { return machine.exporter().renderAudio (sound, sampleRateUsed); }
    juce::File writeAudioFile (int sound) { return machine.exporter().writeAudioFile (sound); }
    juce::String audioFileName (int sound) const { return machine.exporter().audioFileName (sound); }
    juce::File exportAllMidi() const { return machine.exporter().exportAllMidi(); }
    bool writeMidiFiles (const juce::File& folder, juce::Array<juce::File>* written = nullptr) const
    {
        return machine.exporter().writeMidiFiles (folder, written);
    }
    juce::MidiFile exportMidi (int sound) const { return machine.exporter().exportMidi (sound); }
    bool soundHasNotesInExport (int sound) const { return machine.exporter().soundHasNotesInExport (sound); }
    juce::String exportFileName (int sound) const { return machine.exporter().exportFileName (sound); }

    static constexpr int renderBlockSize = zb::renderBlockSize;

    // Samples on the sounds' TYPE slots (zb::SampleBank).
    static juce::String sampleKey (int voice, int slot) { return zb::keys::sampleKey (voice, slot); }
    int currentType (int voice) const { return machine.samples().currentType (voice); }
    void setVoiceKind (int voice, int type) { machine.samples().setVoiceKind (voice, type); }
    bool loadSample (int voice, juce::File file, bool asNewSound, int type) { return machine.samples().loadSample (voice, file, asNewSound, type); }
    void putSample (int voice, int slot, zb::SamplePtr sample, bool asNewSound) { machine.samples().putSample (voice, slot, sample, asNewSound); }
    void removeSample (int voice) { machine.samples().removeSample (voice); }
    void pushSamplesToAudio() { machine.samples().pushToAudio(); }

    // Sound names (zb::SoundNames).
    static juce::String nameKey (int voice, int slot) { return zb::keys::nameKey (voice, slot); }
    void setCustomName (int voice, juce::String name) { machine.names().setCustomName (voice, name); }
    juce::String getAutomaticName (int voice) const { return machine.names().getAutomaticName (voice); }
    juce::String getSoundName (int voice, bool shortForm) const { return machine.names().getSoundName (voice, shortForm); }
    void applyNames (const juce::XmlElement& kit) { machine.names().applyNames (kit); }

    // Presets and sample kits (zb::KitPresets).
    static juce::StringArray soundParameterIds() { return zb::KitPresets::soundParameterIds(); }
    void resetSound() { machine.presets().resetSound(); }
    int loadSampleKit (juce::File folder) { return machine.presets().loadSampleKit (folder); }
    bool loadPreset (zb::PresetEntry entry) { return machine.presets().loadPreset (entry); }
    bool savePreset (juce::String name) { return machine.presets().savePreset (name); }
    void stepPreset (int delta) { machine.presets().stepPreset (delta); }
    void toggleFavorite (juce::String key) { machine.presets().toggleFavorite (key); }
    void setCurrentPreset (juce::String key, juce::String name, juce::String category) { machine.presets().setCurrentPreset (key, name, category); }
    juce::String getPresetKey() const { return machine.presets().getPresetKey(); }
    void notePresetRenamed (juce::String oldKey, zb::PresetEntry newEntry) { machine.presets().notePresetRenamed (oldKey, newEntry); }

    //==============================================================================
    juce::AudioProcessorValueTreeState parameters;

private:
    zb::PluginParameters pluginParameters { parameters };
    zb::DrumMachine machine { pluginParameters, pluginParameters };

public:
    // Values shared with the editor, each a single atomic written by one thread (zb::LiveView,
    // zb::PlayRequests).
    std::atomic<int>& chainPositionShown = machine.live().chainPositionShown;
    std::atomic<bool>& standalonePlay = machine.requests().standalonePlay;
    std::atomic<bool>& playing = machine.live().playing;
    std::atomic<std::int64_t>& stepPosition = machine.live().stepPosition;
    std::atomic<int>& playingSlotShown = machine.live().playingSlotShown;
    std::array<std::atomic<int>, zb::numSounds>& hitCounts = machine.live().hitCounts;
    std::atomic<float>& peakLeft = machine.live().peakLeft;
    std::atomic<float>& peakRight = machine.live().peakRight;
    std::atomic<float>& hostTempo = machine.live().hostTempo;
    std::atomic<float>& pumpShown = machine.live().pumpShown;
    std::atomic<bool>& fillActive = machine.live().fillActive;
    std::atomic<bool>& breakActive = machine.live().breakActive;
    std::atomic<bool>& chainOn = machine.requests().chainOn;
    std::atomic<bool>& chainRestart = machine.requests().chainRestart;
    std::atomic<int>& queuedSlot = machine.requests().queuedSlot;
    std::atomic<bool>& fillHold = machine.requests().fillHold;
    std::atomic<bool>& breakHold = machine.requests().breakHold;
    std::atomic<int>& auditionRequest = machine.requests().auditionRequest;

    // The audio side's copies, readable for tests once processing has stopped.
    const zb::PatternSet& audioPatternsForTesting() const noexcept { return machine.engine().playlistForTesting().patterns; }
    int audioChainLengthForTesting() const noexcept { return machine.engine().playlistForTesting().chainLength; }
    juce::SpinLock& handoffLockForTesting() noexcept { return machine.patterns().handoff().lockForTesting(); }
    const SampleTable& pendingSamplesForTesting() noexcept { return machine.samples().handoff().pendingForTesting(); }
    const SampleTable& audioSamplesForTesting() noexcept { return machine.engine().samplesForTesting(); }

    static constexpr int maxUndoSnapshots = zb::PatternStore::maxUndoSnapshots;
    static constexpr int triggerCapacity = zb::Sequencer::triggerCapacity;
    static constexpr int noteOffCapacity = zb::Sequencer::noteOffCapacity;

private:
    static juce::AudioProcessor::BusesProperties makeBuses();
    zb::Transport readPlayHead() const;
    void announceValuesToLv2Host();

    std::atomic<void*> announcingThread { nullptr };
    zb::KitMixer::OwnOutputs ownOutputsOf (const juce::AudioBuffer<float>& buffer) const noexcept;
    void processorLayoutsChanged() override;
    void findOwnOutputChannels();

    // Per sound: the first channel of its own output bus in the process buffer, or -1 when that
    // bus is off. Worked out whenever the layout changes, not in every block.
    std::array<std::atomic<int>, zb::numSounds> ownOutputChannels {};

    // Times processBlock when a measurement asks for it (see BlockTimer).
    zb::BlockTimer blockTimer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZumbrelProcessor)
};
