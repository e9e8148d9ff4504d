/*
 * Runs the plug-in: it declares the buses, builds the parameters and caches raw handles to their
 * values, and prepares voices and effects. The message thread keeps the pattern slots and the
 * chain. publishPatterns copies them into pending fields under a spin lock and sets an atomic
 * flag. takePendingHandoffs moves those copies, and pending samples, to the audio thread's own
 * copies without waiting. Changes to the generator parameters trigger an async update, which
 * regenerates the slot being edited.
 */
#include "engine/ZumbrelProcessor.h"
#include "groove/GeneratorSettings.h"
#include "groove/FillPhrases.h"
#include "groove/GrooveGenerator.h"
#include "sound/SampleDecoder.h"

namespace
{
// Changes to any of these four parameters regenerate the edit slot through parameterChanged and
// handleAsyncUpdate.
const juce::StringArray generatorParameters { zb::ids::genDensity, zb::ids::genVariation, zb::ids::genBars, zb::ids::genPoly };

bool createdByStandalone()
{
    return juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_Standalone;
}
} // namespace

juce::AudioProcessor::BusesProperties ZumbrelProcessor::makeBuses()
{
    auto buses = BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true);
    // Standalone gets only the main stereo pair; a plug-in also gets one stereo output per sound,
    // named by outputName.
    if (! createdByStandalone())
        for (int v = 0; v < zb::numSounds; ++v)
            buses = buses.withOutput (outputName (v), juce::AudioChannelSet::stereo(), true);
    return buses;
}

ZumbrelProcessor::ZumbrelProcessor()
    : juce::AudioProcessor (makeBuses()),
      parameters (*this, nullptr, "ZUMBREL", createParameterLayout())
{
    // Handles are cached once the parameter tree exists; an id without a parameter leaves a null
    // handle, which globalValue reads as 0.
    findParameterHandles();
    zb::registerSampleFormats (formatManager);

    for (const auto& id : generatorParameters)
        parameters.addParameterListener (id, this);

    // The generator's tables are built on first use; make that happen here, not on the audio thread.
    zb::fillPhrases();

    // Ready to play before the host prepares, at a default rate; the host's prepare replaces this.
    prepareToPlay (44100.0, 512);
    hostPrepared = false;

    // Only slot 0 is generated, from an empty pattern and the seed; every slot is written to the
    // state, then published for the audio thread.
    slots[0] = zb::generate (getGeneratorSettings(), zb::Pattern {}, seed);
    for (int i = 0; i < zb::numSlots; ++i)
        storeSlotInState (i);
    publishPatterns();
}

ZumbrelProcessor::~ZumbrelProcessor()
{
    for (const auto& id : generatorParameters)
        parameters.removeParameterListener (id, this);
    // Listeners go first so no new update is queued; a pending async regeneration is then
    // cancelled.
    cancelPendingUpdate();
}

//==============================================================================
const juce::String ZumbrelProcessor::getName() const { return "Zumbrel"; }
double ZumbrelProcessor::getTailLengthSeconds() const { return 4.0; }
bool ZumbrelProcessor::acceptsMidi() const { return true; }
bool ZumbrelProcessor::producesMidi() const { return true; }
bool ZumbrelProcessor::isMidiEffect() const { return false; }
bool ZumbrelProcessor::hasEditor() const { return true; }
int ZumbrelProcessor::getNumPrograms() { return 1; }
int ZumbrelProcessor::getCurrentProgram() { return 0; }
void ZumbrelProcessor::setCurrentProgram (int) {}
const juce::String ZumbrelProcessor::getProgramName (int) { return {}; }
void ZumbrelProcessor::changeProgramName (int, const juce::String&) {}
void ZumbrelProcessor::releaseResources() {}

bool ZumbrelProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // The main output must be stereo, every enabled extra output stereo, and any main input
    // disabled or absent.
    if (layouts.getMainOutputChannelSet() != juce::AudioChannelSet::stereo())
        return false;
    for (const auto& set : layouts.outputBuses)
        if (! set.isDisabled() && set != juce::AudioChannelSet::stereo())
            return false;
    return layouts.inputBuses.isEmpty() || layouts.getMainInputChannelSet().isDisabled();
}

//==============================================================================
void ZumbrelProcessor::prepareToPlay (double newSampleRate, int blockSize)
{
    // A rate of zero or below falls back to 44100, and the block size is kept at 1 or more.
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    hostPrepared = true;
    blockSize = std::max (blockSize, 1);

    for (int v = 0; v < zb::numSounds; ++v)
    {
        // Each voice and layer voice gets a seed that depends on its index, so no two voices share
        // one.
        voices[(size_t) v].prepare (v, sampleRate, (unsigned) v * 7919u + 1374496523u);
        layerVoices[(size_t) v].prepare (v, sampleRate, (unsigned) v * 104729u + 795575233u);
    }

    // The drive effect's latency is reported to the host and sizes latencyDelay as well.
    const int latency = driveEffect.prepare (sampleRate, blockSize);
    driveEffect.reset();
    setLatencySamples (latency);

    crushEffect.reset();
    echoEffect.prepare (sampleRate);
    spaceEffect.prepare (sampleRate, blockSize);
    latencyDelay.prepare (latency);
    ownOutputWasOn.fill (false);

    // Room for hosts that send longer blocks than they announce, so those never allocate either.
    scratchCapacity = 0;
    ensureScratchCapacity (std::max (2 * blockSize, 4096));

    triggerCount = 0;
    noteOffCount = 0;
    pumpEffect.prepare (sampleRate);
    pumpEffect.reset();

    // A ramp of 30 ms, 1323 samples at 44100 Hz, starts at the master level already reached, so
    // preparing makes no fade; -1000 dB is the floor for silence.
    masterGain.reset ((int) std::floor (sampleRate * 0.03));
    masterGain.setCurrentAndTargetValue (juce::Decibels::decibelsToGain (globalValue (zb::ids::masterOutput), -1000.0f));
    lastBlockEnd = -1.0;
}

void ZumbrelProcessor::takePendingHandoffs() noexcept
{
    // tryEnter keeps the audio thread from waiting. If the message thread holds the lock, the flag
    // stays set and the take is retried next block. The acquire load pairs with the release store
    // in publishPatterns.
    if (patternsPending.load (std::memory_order_acquire) && handoffLock.tryEnter())
    {
        audioPatterns = pendingPatterns;
        audioChain = pendingChain;
        // The chain length is clamped to 0..maxChainLength before the audio thread indexes the
        // chain with it.
        audioChainLength = juce::jlimit (0, zb::maxChainLength, pendingChainLength);
        patternsPending.store (false, std::memory_order_release);
        handoffLock.exit();
    }
    if (samplesPending.load (std::memory_order_acquire) && handoffLock.tryEnter())
    {
        // The message thread keeps its own reference to every sample, so none is freed here.
        audioSamples = pendingSamples;
        samplesPending.store (false, std::memory_order_release);
        handoffLock.exit();
    }
}

void ZumbrelProcessor::publishPatterns()
{
    // A second publish before the audio thread takes the first overwrites the pending copy, so
    // only the latest state is taken.
    const juce::SpinLock::ScopedLockType lock (handoffLock);
    pendingPatterns = slots;
    pendingChain = chain;
    pendingChainLength = chainLength;
    patternsPending.store (true, std::memory_order_release);
}

//==============================================================================
juce::String ZumbrelProcessor::voiceParameter (int sound, const juce::String& suffix)
{
    // The sound's prefix and the suffix joined by "_", as in "sd_out" for a prefix "sd".
    return juce::String (zb::info (sound).prefix) + "_" + suffix;
}

juce::String ZumbrelProcessor::outputName (int sound)
{
    juce::StringArray words;
    words.addTokens (zb::info (sound).name, " ", {});
    words.removeEmptyStrings();
    // Each word gets its first letter upper-cased and the rest lower-cased, so "BASS  DRUM" gives
    // "Bass Drum", with the empty token dropped.
    for (auto& word : words)
        word = word.substring (0, 1).toUpperCase() + word.substring (1).toLowerCase();
    return words.joinIntoString (" ");
}

void ZumbrelProcessor::findParameterHandles()
{
    for (int v = 0; v < zb::numSounds; ++v)
        for (int p = 0; p < zb::ids::numVoiceSuffixes; ++p)
            voiceHandles[(size_t) v][(size_t) p] = parameters.getRawParameterValue (voiceParameter (v, zb::ids::voiceSuffixes[(size_t) p]));
    for (int p = 0; p < zb::ids::numGlobalParams; ++p)
        globalHandles[(size_t) p] = parameters.getRawParameterValue (zb::ids::globalIds[(size_t) p]);
}

float ZumbrelProcessor::globalValue (zb::ids::GlobalParam p) const noexcept
{
    const auto* handle = globalHandles[(size_t) p];
    return handle != nullptr ? handle->load (std::memory_order_relaxed) : 0.0f;
}

void ZumbrelProcessor::setParameterValue (const juce::String& id, float value)
{
    // The value is in the parameter's own units and is mapped to 0..1 before it is set; an unknown
    // id does nothing.
    if (auto* parameter = parameters.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void ZumbrelProcessor::setParameterWithGesture (const juce::String& id, float value)
{
    if (auto* parameter = parameters.getParameter (id))
    {
        // The begin and end bracket one change, so the host records it as a single edit.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        parameter->endChangeGesture();
    }
}

void ZumbrelProcessor::setOwnOutput (int sound, bool own)
{
    if (sound >= 0 && sound < zb::numSounds)
        setParameterValue (voiceParameter (sound, "out"), own ? 1.0f : 0.0f);
    // Listeners get a change message even when the sound index is out of range.
    sendChangeMessage();
}

bool ZumbrelProcessor::slotHasNotes (int slot) const
{
    return slots[(size_t) juce::jlimit (0, zb::numSlots - 1, slot)].hasNotes();
}

zb::GeneratorSettings ZumbrelProcessor::getGeneratorSettings() const
{
    auto value = [this] (const char* id)
    {
        const auto* handle = parameters.getRawParameterValue (id);
        return handle != nullptr ? handle->load() : 0.0f;
    };
    zb::GeneratorSettings settings;
    // Style and feel are set to -1. Bars is the rounded parameter plus one, so 2.0 gives 3 bars,
    // and density and variation go from percent to fractions.
    settings.style = -1;
    settings.feel = -1;
    settings.density = value (zb::ids::genDensity) / 100.0f;
    settings.variation = value (zb::ids::genVariation) / 100.0f;
    settings.bars = juce::roundToInt (value (zb::ids::genBars)) + 1;
    settings.poly = value (zb::ids::genPoly) > 0.5f;
    return settings;
}

zb::VoiceParams ZumbrelProcessor::readVoiceParams (int sound) const
{
    using namespace zb::ids;
    // These are the same conversions as in voiceParamsFrom: percent divided by 100, milliseconds
    // by 1000, choices rounded and switches above 0.5. Values are read through voiceValue.
    auto read = [this, sound] (VoiceParam p) { return voiceValue (sound, p); };

    zb::VoiceParams params;
    params.tune = read (tune);
    params.decay = read (decay) / 100.0f;
    params.level = read (level) / 100.0f;
    params.tone = read (tone) / 100.0f;
    params.cutoff = read (cutoff);
    params.resonance = read (reso) / 100.0f;
    params.drive = read (drive) / 100.0f;
    params.pan = read (pan) / 100.0f;
    params.pitchLfo = read (plfo) / 100.0f;
    params.filterLfo = read (flfo) / 100.0f;
    params.lfoRate = read (lforate);
    params.lfoShape = juce::roundToInt (read (lfoshape));
    params.type = juce::roundToInt (read (type));
    params.useSample = read (source) > 0.5f;
    params.sampleDecay = read (sdecay) / 100.0f;
    params.sampleStart = read (sstart) / 100.0f;
    params.echoSend = read (echo) / 100.0f;
    params.spaceSend = read (space) / 100.0f;
    params.pitchEnv = read (pitchenv);
    params.pitchEnvTime = read (pitchtime) / 1000.0f;
    params.attack = read (attack) / 1000.0f;
    params.reverse = read (reverse) > 0.5f;
    params.stepTune = 0.0f;
    params.layer = read (layer) / 100.0f;
    return params;
}

//==============================================================================
void ZumbrelProcessor::parameterChanged (const juce::String&, float)
{
    // Several changes in a row make one handleAsyncUpdate on the message thread; none are queued
    // while a state is loading.
    if (! loadingState)
        triggerAsyncUpdate();
}

void ZumbrelProcessor::handleAsyncUpdate()
{
    if (loadingState)
        return;

    // While playing, the slot shown as playing is edited, otherwise the queued slot. The editor is
    // told only when that slot changes, and the slot is regenerated from its own pattern and the
    // seed.
    const int target = juce::jlimit (0, zb::numSlots - 1, playing.load() ? playingSlotShown.load() : queuedSlot.load());
    if (target != editSlot)
    {
        editSlot = target;
        sendChangeMessage();
    }
    setSlot (editSlot, zb::generate (getGeneratorSettings(), slots[(size_t) editSlot], seed), true);
}
