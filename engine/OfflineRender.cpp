// Rendering the groove to audio for export, faster than real time. A clone made from the saved state
// plays against a transport of its own, so the live instance and its audio thread are never touched,
// and every render of one state makes the same chance and timing decisions.

#include "engine/ZumbrelProcessor.h"

namespace
{
// The largest absolute sample of both channels in [from, to).
float peakOf (const juce::AudioBuffer<float>& buffer, int from, int to)
{
    float peak = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        peak = std::max (peak, buffer.getMagnitude (ch, from, to - from));
    return peak;
}
} // namespace

juce::Optional<juce::AudioPlayHead::PositionInfo> ZumbrelProcessor::Transport::getPosition() const
{
    PositionInfo info;
    info.setBpm (tempo);
    info.setPpqPosition (position);
    info.setIsPlaying (playing);
    return info;
}

int ZumbrelProcessor::getExportBars() const
{
    const auto& value = parameters.state["exportBars"];
    if (value.isVoid())
        return 4;
    const int bars = (int) value;
    return bars == 1 || bars == 2 || bars == 4 || bars == 8 ? bars : 4;
}

juce::AudioBuffer<float> ZumbrelProcessor::renderAudio (int sound, double& sampleRateUsed)
{
    const bool songMode = inSongMode();

    // Declared before the clone so that it outlives the clone's last look at its play head.
    Transport transport;

    juce::MemoryBlock state;
    getStateInformation (state);
    auto clone = std::make_unique<ZumbrelProcessor>();
    clone->setStateInformation (state.getData(), (int) state.getSize());

    for (int v = 0; v < zb::numSounds; ++v)
        clone->setParameterValue (voiceParameter (v, "out"), 0.0f);
    clone->setParameterValue ("midi_out", 0.0f);
    clone->setParameterValue ("fill", 0.0f);
    clone->setParameterValue ("break", 0.0f);

    if (! songMode)
    {
        clone->setChainOn (false);
        clone->selectSlot (editSlot);
    }

    clone->isolatedSound = sound >= 0 && sound < zb::numSounds ? sound : -1;

    const double tempo = exportTempo();
    transport.tempo = tempo;
    transport.position = 0.0;
    transport.playing = true;
    clone->setPlayHead (&transport);
    clone->setNonRealtime (true);

    const double rate = hostPrepared && sampleRate > 8000.0 ? sampleRate : renderFallbackRate;
    sampleRateUsed = rate;
    clone->prepareToPlay (rate, renderBlockSize);
    const int latency = std::max (0, clone->getLatencySamples());

    int steps = 0;
    if (songMode)
    {
        for (int i = 0; i < juce::jmin (chainLength, zb::maxChainLength); ++i)
            steps += slots[(size_t) juce::jlimit (0, zb::numSlots - 1, chain[(size_t) i])].cycleLength();
    }
    else
    {
        steps = getExportBars() * 16;
    }

    const int length = (int) std::floor (steps * 0.25 * 60.0 / tempo * rate);
    const int tail = (int) (renderTailSeconds * rate);
    const int total = latency + length + tail;

    juce::AudioBuffer<float> rendered (2, total);
    juce::AudioBuffer<float> scratch (std::max (2, clone->getTotalNumOutputChannels()), renderBlockSize);
    juce::MidiBuffer midi;

    for (int p = 0; p < total;)
    {
        // A block never crosses the end of the music, so the sequencer stops exactly there.
        const int n = std::min (renderBlockSize, (p < length ? length : total) - p);
        transport.playing = p < length;
        scratch.clear();
        midi.clear();
        juce::AudioBuffer<float> block (scratch.getArrayOfWritePointers(), scratch.getNumChannels(), n);
        clone->processBlock (block, midi);
        rendered.copyFrom (0, p, scratch, 0, 0, n);
        rendered.copyFrom (1, p, scratch, 1, 0, n);
        transport.position += n * tempo / 60.0 / rate;
        p += n;
    }

    clone->setPlayHead (nullptr);
    clone.reset();

    if (! songMode)
    {
        // Hits ringing over the loop's end come round again at its start when the file loops.
        juce::AudioBuffer<float> result (2, length);
        const int folded = std::min (length, tail);
        for (int ch = 0; ch < 2; ++ch)
        {
            result.copyFrom (ch, 0, rendered, ch, latency, length);
            result.addFrom (ch, 0, rendered, ch, latency + length, folded);
        }
        return result;
    }

    // A song ends with its natural decay, cut in whole blocks once it has fallen silent.
    int end = length + tail;
    while (end > length && peakOf (rendered, latency + std::max (0, end - renderBlockSize), latency + end) < renderSilence)
        end -= renderBlockSize;
    end = std::max (end, length);

    juce::AudioBuffer<float> result (2, end);
    for (int ch = 0; ch < 2; ++ch)
        result.copyFrom (ch, 0, rendered, ch, latency, end);
    return result;
}
