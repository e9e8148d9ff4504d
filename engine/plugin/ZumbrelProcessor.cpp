#include "engine/plugin/ZumbrelProcessor.h"

namespace
{
const juce::StringArray generatorParameters { zb::ids::genDensity, zb::ids::genVariation, zb::ids::genBars, zb::ids::genPoly };

bool createdByStandalone()
{
    return juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_Standalone;
}
} // namespace

juce::AudioProcessor::BusesProperties ZumbrelProcessor::makeBuses()
{
    auto buses = BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true);
    if (! createdByStandalone())
        for (int v = 0; v < zb::numSounds; ++v)
            buses = buses.withOutput (outputName (v), juce::AudioChannelSet::stereo(), true);
    return buses;
}

ZumbrelProcessor::ZumbrelProcessor()
    : juce::AudioProcessor (makeBuses()),
      parameters (*this, nullptr, "ZUMBREL", createParameterLayout())
{
    machine.onChange = [this] { sendChangeMessage(); };
    machine.onStateLoaded = [this] { cancelPendingUpdate(); };
    setLatencySamples (machine.latencySamples());
    // The base class announced the first layout before this class existed.
    findOwnOutputChannels();

    for (const auto& id : generatorParameters)
        parameters.addParameterListener (id, this);
    lifetimeHold.release();
}

ZumbrelProcessor::~ZumbrelProcessor()
{
    // Released after the parameter state and the machine are gone.
    lifetimeHold.take();
    for (const auto& id : generatorParameters)
        parameters.removeParameterListener (id, this);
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
    if (layouts.getMainOutputChannelSet() != juce::AudioChannelSet::stereo())
        return false;
    for (const auto& set : layouts.outputBuses)
        if (! set.isDisabled() && set != juce::AudioChannelSet::stereo())
            return false;
    return layouts.inputBuses.isEmpty() || layouts.getMainInputChannelSet().isDisabled();
}

juce::String ZumbrelProcessor::outputName (int sound)
{
    juce::StringArray words;
    words.addTokens (zb::info (sound).name, " ", {});
    words.removeEmptyStrings();
    for (auto& word : words)
        word = word.substring (0, 1).toUpperCase() + word.substring (1).toLowerCase();
    return words.joinIntoString (" ");
}

void ZumbrelProcessor::setOwnOutput (int sound, bool own)
{
    if (sound >= 0 && sound < zb::numSounds)
        setParameterValue (voiceParameter (sound, "out"), own ? 1.0f : 0.0f);
    sendChangeMessage();
}

//==============================================================================
void ZumbrelProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    setLatencySamples (machine.prepare (sampleRate, samplesPerBlock));
    // The LV2 wrapper processes into a buffer of its own, which only we write and which it copies
    // out to the host's ports after each block; it moves that buffer (and so its channels' memory)
    // whenever a block is longer than the one before. Other wrappers pass the host's buffers.
    machine.engine().setOutputBufferIsKept (wrapperType == wrapperType_LV2);
    findOwnOutputChannels();
    announceValuesToLv2Host();
}

void ZumbrelProcessor::announceValuesToLv2Host()
{
    // The LV2 wrapper tells the host a parameter's value only when the parameter changes, and
    // leaves the host's questions for values unanswered: a host that asks at insertion or after
    // restoring a session shows every parameter at 0. Telling it every value as a change makes
    // the wrapper send them all with the next block. The generator's listener must not take
    // this for a move of its controls.
    if (wrapperType != wrapperType_LV2)
        return;
    announcingThread = juce::Thread::getCurrentThreadId();
    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
    announcingThread = nullptr;
}

zb::Transport ZumbrelProcessor::readPlayHead() const
{
    zb::Transport transport;
    // The LV2 wrapper only passes a position in blocks in which the host sent one.
    transport.carriesOnWithoutPosition = wrapperType == wrapperType_LV2;

    auto* head = getPlayHead();
    if (head == nullptr)
        return transport;
    const auto position = head->getPosition();
    if (! position.hasValue())
        return transport;

    transport.hasPosition = true;
    transport.bpm = position->getBpm().orFallback (0.0);
    if (const auto ppq = position->getPpqPosition())
    {
        transport.hasPpq = true;
        transport.ppq = *ppq;
    }
    transport.isPlaying = position->getIsPlaying();
    if (const auto seconds = position->getTimeInSeconds())
    {
        transport.hasTime = true;
        transport.timeInSeconds = *seconds;
    }
    transport.isLooping = position->getIsLooping();
    if (const auto loop = position->getLoopPoints())
    {
        transport.loopStartPpq = loop->ppqStart;
        transport.loopEndPpq = loop->ppqEnd;
    }
    return transport;
}

void ZumbrelProcessor::processorLayoutsChanged()
{
    findOwnOutputChannels();
}

void ZumbrelProcessor::findOwnOutputChannels()
{
    for (int v = 0; v < zb::numSounds; ++v)
    {
        int first = -1;
        if (auto* bus = getBus (false, v + 1); bus != nullptr && bus->isEnabled())
            first = getChannelIndexInProcessBlockBuffer (false, v + 1, 0);
        ownOutputChannels[(size_t) v].store (first, std::memory_order_relaxed);
    }
}

zb::KitMixer::OwnOutputs ZumbrelProcessor::ownOutputsOf (const juce::AudioBuffer<float>& buffer) const noexcept
{
    zb::KitMixer::OwnOutputs own;
    const int channels = buffer.getNumChannels();
    for (int v = 0; v < zb::numSounds; ++v)
    {
        const int first = ownOutputChannels[(size_t) v].load (std::memory_order_relaxed);
        own[(size_t) v] = first >= 2 && first + 1 < channels ? first : -1;
    }
    return own;
}

void ZumbrelProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const zb::BlockTimer::Scope timing (blockTimer);
#ifdef ZUMBREL_EMPTY_PROCESSING
    // The measuring build (ZUMBREL_EMPTY_PROCESSING in CMake): what is left is the framework's and the host's.
    juce::ignoreUnused (midi);
    buffer.clear();
#else
    machine.process (buffer, midi, readPlayHead(), ownOutputsOf (buffer));
#endif
}

//==============================================================================
void ZumbrelProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    const zb::MessageThreadHold hold;
    machine.saveState (destination);
}

void ZumbrelProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;
    const zb::MessageThreadHold hold;
    machine.loadState (data, (size_t) sizeInBytes);
    announceValuesToLv2Host();
}

void ZumbrelProcessor::parameterChanged (const juce::String&, float)
{
    if (! machine.isLoadingState() && announcingThread.load() != juce::Thread::getCurrentThreadId())
        triggerAsyncUpdate();
}

void ZumbrelProcessor::handleAsyncUpdate()
{
    if (! machine.isLoadingState())
        machine.patterns().regenerateTarget();
}
