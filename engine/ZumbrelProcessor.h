#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include "storage/UpdateCheck.h"

#include "engine/ParameterIds.h"
#include "engine/PatternModel.h"
#include "engine/effects/CrushEffect.h"
#include "engine/effects/DriveEffect.h"
#include "engine/effects/EchoEffect.h"
#include "engine/effects/LatencyDelay.h"
#include "engine/effects/PumpEffect.h"
#include "engine/effects/SpaceEffect.h"
#include "sound/DrumVoice.h"
#include "sound/SampleData.h"
#include "sound/SamplePool.h"
#include "sound/VoiceParams.h"
#include "storage/Presets.h"

#include <array>
#include <atomic>
#include <vector>

namespace zb
{
struct GeneratorSettings;
}

// The plug-in processor: owns the parameters, the pattern slots with chain, clipboard and undo, the
// voices and effects, and the values the editor shows. processBlock runs on the host's audio thread;
// every other operation runs on the message thread.
class ZumbrelProcessor : public juce::AudioProcessor,
                         public juce::ChangeBroadcaster,
                         public juce::AudioProcessorValueTreeState::Listener,
                         public juce::AsyncUpdater
{
public:
    //==============================================================================
    // Exports (engine/Export.cpp) and the shared update checker. Message thread. The checker comes
    // first so that it is released last, after everything else the processor owns.
    juce::SharedResourcePointer<zb::updates::Checker> pluginUpdateChecker;

    bool inSongMode() const;          // the chain is on and holds at least one box
    double exportTempo() const;       // the host's tempo when it gives one, else the "tempo" parameter

    // Renders a sound (0..10) or the whole kit (-1) and writes it whole as a 24-bit stereo WAV file in
    // the user's private "Zumbrel Audio" (zb::dragOutFolder); an invalid file when it cannot be written.
    juce::File writeAudioFile (int sound);
    juce::String audioFileName (int sound) const;

    // Writes the MIDI file of every sound with notes and of the whole kit into a new time-stamped
    // folder under the user folder's "MIDI" and returns it; an invalid file when it cannot be made or
    // a file cannot be written, in which case no folder is left behind.
    juce::File exportAllMidi() const;

    // The same files into a given folder, which must exist; true when every file due was written.
    bool writeMidiFiles (const juce::File& folder, juce::Array<juce::File>* written = nullptr) const;

    juce::MidiFile exportMidi (int sound) const;        // the edited pattern, or the song, as MIDI
    bool soundHasNotesInExport (int sound) const;
    juce::String exportFileName (int sound) const;      // "01 BD bass drum", "00 Full Kit"; no extension

public:
    // One hit scheduled within an audio block.
    struct Trigger
    {
        std::int32_t offset = 0;
        std::int32_t voice = 0;
        float velocity = 0.0f;
        float tune = 0.0f;
        float decay = 0.0f;
        bool fromSequencer = false;
    };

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
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    static juce::String voiceParameter (int sound, const juce::String& suffix);
    static juce::String outputName (int sound);

    void setParameterValue (const juce::String& id, float value);
    void setOwnOutput (int sound, bool own);
    bool slotHasNotes (int slot) const;
    zb::GeneratorSettings getGeneratorSettings() const;
    zb::VoiceParams readVoiceParams (int sound) const;

    // Pattern slots, chain and undo.
    void setSlot (int slot, const zb::Pattern& pattern, bool withUndo);
    void setStep (int lane, int step, std::uint8_t velocity);
    void pasteToSlot (int slot, bool asVariation);
    void selectSlot (int slot);
    void setChainOn (bool on);
    void chainChanged();
    void storeSlotInState (int slot);
    static juce::Identifier slotKey (int slot);
    void pushUndoSnapshot();
    void undoPatterns();
    void redoPatterns();
    bool canUndo() const noexcept { return ! undoHistory.empty(); }
    bool canRedo() const noexcept { return ! redoHistory.empty(); }
    size_t undoDepth() const noexcept { return undoHistory.size(); }
    size_t redoDepth() const noexcept { return redoHistory.size(); }

    // Offline render for export (message thread; blocks until done). A private clone of this
    // instance plays the edited pattern, or the chain in song mode, against its own transport.
    struct Transport : public juce::AudioPlayHead
    {
        double tempo = 120.0;     // beats per minute
        double position = 0.0;    // quarter notes
        bool playing = false;

        juce::Optional<PositionInfo> getPosition() const override;
    };

    int getExportBars() const;
    juce::AudioBuffer<float> renderAudio (int sound, double& sampleRateUsed);

    static constexpr int renderBlockSize = 512;
    static constexpr double renderTailSeconds = 3.0;
    static constexpr float renderSilence = 3.0e-5f;
    static constexpr double renderFallbackRate = 48000.0;

    // Samples on the sounds' TYPE slots (message thread).
    using SampleTable = std::array<std::array<zb::SamplePtr, 3>, zb::numSounds>;
    static juce::String sampleKey (int voice, int slot);
    int currentType (int voice) const;
    void setVoiceKind (int voice, int type);
    bool loadSample (int voice, juce::File file, bool asNewSound, int type);
    void putSample (int voice, int slot, zb::SamplePtr sample, bool asNewSound);
    void removeSample (int voice);
    void pushSamplesToAudio();

    // Sound names (message thread).
    static juce::String nameKey (int voice, int slot);
    void setCustomName (int voice, juce::String name);
    juce::String getAutomaticName (int voice) const;
    juce::String getSoundName (int voice, bool shortForm) const;
    void applyNames (const juce::XmlElement& kit);

    // Presets and sample kits (message thread). Loading replaces the whole sound: the sound
    // parameters, the samples and the custom names; patterns, tempo, mixer and pump stay.
    static juce::StringArray soundParameterIds();
    void resetSound();
    int loadSampleKit (juce::File folder);
    bool loadPreset (zb::PresetEntry entry);
    bool savePreset (juce::String name);
    void stepPreset (int delta);
    void toggleFavorite (juce::String key);
    void setCurrentPreset (juce::String key, juce::String name, juce::String category);
    juce::String getPresetKey() const;
    void notePresetRenamed (juce::String oldKey, zb::PresetEntry newEntry);

    //==============================================================================
    juce::AudioProcessorValueTreeState parameters;

    // Values shared with the editor: each written by one thread and read by the other.
    std::atomic<int> chainPositionShown { -1 };
    std::atomic<bool> standalonePlay { false };
    std::atomic<bool> playing { false };
    std::atomic<std::int64_t> stepPosition { -1 };
    std::atomic<int> playingSlotShown { 0 };
    std::array<std::atomic<int>, zb::numSounds> hitCounts {};
    std::atomic<float> peakLeft { 0.0f }, peakRight { 0.0f };
    std::atomic<float> hostTempo { 0.0f };
    std::atomic<float> pumpShown { 0.0f };
    std::atomic<bool> fillActive { false }, breakActive { false };

    // Message-thread pattern state.
    zb::PatternSet slots {};
    int editSlot = 0;
    zb::Pattern clipboard {};
    bool clipboardFull = false;
    std::array<int, zb::maxChainLength> chain {};
    int chainLength = 0;
    std::atomic<bool> chainOn { false };
    std::atomic<bool> chainRestart { false };
    std::atomic<int> queuedSlot { 0 };
    juce::AudioFormatManager formatManager;

    std::uint32_t seed = 0x1A2B3C4Du;

    // The message thread's samples; every change is followed by pushSamplesToAudio.
    SampleTable sampleTable {};
    zb::SamplePool samplePool;

    // Editor requests read by the audio thread.
    std::atomic<bool> fillHold { false }, breakHold { false };
    std::atomic<int> auditionRequest { -1 };

    // Audio-thread copies, readable for tests and the offline render once processing has stopped.
    const zb::PatternSet& audioPatternsForTesting() const noexcept { return audioPatterns; }
    int audioChainLengthForTesting() const noexcept { return audioChainLength; }
    juce::SpinLock& handoffLockForTesting() noexcept { return handoffLock; }
    const SampleTable& pendingSamplesForTesting() const noexcept { return pendingSamples; }
    const SampleTable& audioSamplesForTesting() const noexcept { return audioSamples; }

    static constexpr int maxUndoSnapshots = 60;
    static constexpr int triggerCapacity = 256;
    static constexpr int noteOffCapacity = 64;

private:
    struct NoteOff
    {
        int note = 0;
        int samplesLeft = 0;
    };

    // What the sequencer works out at the start of a block.
    struct BlockTiming
    {
        int numSamples = 0;
        double start = 0.0;          // quarter notes
        double end = 0.0;
        double scanStart = 0.0;
        double beatsPerSample = 0.0;
        double tempo = 120.0;
        bool playing = false;
    };

    // Sequencer (audio thread).
    void readMidiInput (juce::MidiBuffer& midi);
    void takeAuditionRequest() noexcept;
    BlockTiming readTransport (int numSamples);
    void runSequencer (const BlockTiming& timing);
    void stopSequencer() noexcept;
    void handleStep (std::int64_t s, bool earlyPass, const BlockTiming& timing, bool fill, bool anySolo);
    double stepTime (std::int64_t s) const noexcept;
    void addTrigger (const Trigger& trigger) noexcept;
    int takeBlockTriggers (int numSamples) noexcept;
    void writeMidiNote (juce::MidiBuffer& midi, const Trigger& trigger, double tempo);
    void flushNoteOffs (juce::MidiBuffer& midi, int numSamples, bool stillPlaying);
    std::uint32_t nextRandom() noexcept;
    float nextUniform() noexcept;
    int nextPercent() noexcept;
    float voiceValue (int sound, zb::ids::VoiceParam p) const noexcept;

    void publishPatterns();
    void takePendingHandoffs() noexcept;
    void findParameterHandles();
    float globalValue (zb::ids::GlobalParam p) const noexcept;
    void setParameterWithGesture (const juce::String& id, float value);

    static juce::AudioProcessor::BusesProperties makeBuses();

    bool loadingState = false;

    // The hand-off to the audio thread.
    juce::SpinLock handoffLock;
    zb::PatternSet pendingPatterns {};
    std::array<int, zb::maxChainLength> pendingChain {};
    int pendingChainLength = 0;
    std::atomic<bool> patternsPending { true };
    std::atomic<bool> samplesPending { false };

    // Audio-thread sequencer state.
    zb::PatternSet audioPatterns {};
    int playingSlot = 0;
    std::int64_t patternStart = 0;
    std::array<int, zb::maxChainLength> audioChain {};
    int audioChainLength = 0;
    int chainPosition = -1;
    int lastPatternParameter = -1;
    int midiSlot = 0;
    bool midiSlotPending = false;

    std::vector<zb::PatternSet> undoHistory, redoHistory;

    std::array<Trigger, triggerCapacity> triggers {};
    int triggerCount = 0;
    std::array<Trigger, triggerCapacity> blockTriggers {};   // this block's triggers, sorted
    std::array<NoteOff, noteOffCapacity> noteOffs {};
    int noteOffCount = 0;
    bool standaloneWasRunning = false;
    bool fillFromMidi = false, breakFromMidi = false;
    std::atomic<bool> breakLatch { false };
    bool hostWasPlaying = false;
    double lastHostTempo = 0.0;

    double sampleRate = 44100.0;
    bool hostPrepared = false; // false until a host (not the constructor) prepares the processor
    double lastBlockEnd = -1.0;
    double standalonePosition = 0.0;
    std::uint64_t randomState = 0x5EED;

    // Voices, mix buses and kit effects (audio thread).
    struct Route
    {
        float* left = nullptr;
        float* right = nullptr;
        float* echo = nullptr;
        float* space = nullptr;
        int ownChannel = -1; // first channel of the sound's own output in the block, or -1
    };

    void ensureScratchCapacity (int numSamples);
    void takeBlockSnapshots() noexcept;
    void routeSounds (juce::AudioBuffer<float>& buffer, int numSamples);
    void renderVoices (int from, int to) noexcept;
    void playTrigger (const Trigger& trigger, juce::MidiBuffer& midi, int midiMode, double tempo) noexcept;
    void runEffects (int numSamples, double tempo);
    void finishOutputs (juce::AudioBuffer<float>& buffer, int numSamples);

    std::array<zb::DrumVoice, zb::numSounds> voices {}, layerVoices {};
    std::array<zb::VoiceParams, zb::numSounds> mainSnapshots {}, layerSnapshots {};
    std::array<Route, zb::numSounds> routes {};
    std::array<bool, zb::numSounds> ownOutputWasOn {};
    juce::AudioBuffer<float> kickBus { 2, 0 }, sendBus { 2, 0 }, returnBus { 2, 0 }, pumpCurve { 1, 0 };
    juce::AudioBuffer<float> ownBus { 2 * zb::numSounds, 0 }, soloScratch { 4, 0 }, mainScratch { 2, 0 };
    int scratchCapacity = 0;
    float* mainLeft = nullptr;
    float* mainRight = nullptr;
    std::array<int, triggerCapacity> kickOffsets {};
    int kickCount = 0;

    zb::PumpEffect pumpEffect;
    zb::DriveEffect driveEffect;
    zb::CrushEffect crushEffect;
    zb::EchoEffect echoEffect;
    zb::SpaceEffect spaceEffect;
    zb::LatencyDelay latencyDelay;

    // Samples per sound and type slot: the message thread's table is handed over like the patterns.
    SampleTable pendingSamples {}, audioSamples {};
    int isolatedSound = -1;

    using Handle = std::atomic<float>*;
    std::array<std::array<Handle, zb::ids::numVoiceSuffixes>, zb::numSounds> voiceHandles {};
    std::array<Handle, zb::ids::numGlobalParams> globalHandles {};

    juce::LinearSmoothedValue<float> masterGain;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZumbrelProcessor)
};
