#include "engine/OfflineRender.h"
#include "engine/HeadlessMachine.h"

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

namespace zb
{
juce::AudioBuffer<float> renderOffline (const juce::MemoryBlock& state, const RenderRequest& request)
{
    // On the heap: the machine with its voices, delay lines and pattern copies is large.
    const auto copy = std::make_unique<HeadlessMachine>();
    auto& machine = copy->machine();
    machine.loadState (state.getData(), state.getSize());

    auto& parameters = copy->parameters();
    for (int v = 0; v < numSounds; ++v)
        parameters.setValue (voiceParameterId (v, "out"), 0.0f);
    parameters.setValue ("midi_out", 0.0f);
    parameters.setValue ("fill", 0.0f);
    parameters.setValue ("break", 0.0f);

    if (! request.songMode)
    {
        machine.patterns().setChainOn (false);
        machine.patterns().selectSlot (request.editSlot);
    }

    machine.engine().setIsolatedSound (request.sound);

    const double tempo = request.tempo;
    const double rate = request.sampleRate;
    const int latency = std::max (0, machine.prepare (rate, renderBlockSize, false));

    const int length = (int) std::floor (request.steps * 0.25 * 60.0 / tempo * rate);
    const int tail = (int) (renderTailSeconds * rate);
    const int total = latency + length + tail;

    // The clock counts samples and gives every block the position of its first one, so the music
    // ends exactly where the file does. A pattern is one pass of a loop: what comes after its end is
    // its own start again (steps nudged early before the start sound at the end). A song simply ends.
    const double beatsPerSample = tempo / 60.0 / rate;
    const double musicEnd = length * beatsPerSample;
    Transport transport;
    transport.hasPosition = true;
    transport.bpm = tempo;
    transport.hasPpq = true;
    transport.isLooping = ! request.songMode;
    transport.loopStartPpq = 0.0;
    transport.loopEndPpq = musicEnd;
    transport.hasMusicEnd = request.songMode;
    transport.musicEnd = musicEnd;

    juce::AudioBuffer<float> rendered (2, total);
    juce::AudioBuffer<float> scratch (2, renderBlockSize);
    juce::MidiBuffer midi;
    KitMixer::OwnOutputs noOwnOutputs;
    noOwnOutputs.fill (-1);

    for (int p = 0; p < total;)
    {
        // A block never crosses the end of the music, so the sequencer stops exactly there.
        const int n = std::min (renderBlockSize, (p < length ? length : total) - p);
        transport.isPlaying = p < length;
        transport.ppq = p * beatsPerSample;
        scratch.clear();
        midi.clear();
        juce::AudioBuffer<float> block (scratch.getArrayOfWritePointers(), scratch.getNumChannels(), n);
        machine.process (block, midi, transport, noOwnOutputs);
        rendered.copyFrom (0, p, scratch, 0, 0, n);
        rendered.copyFrom (1, p, scratch, 1, 0, n);
        p += n;
    }

    if (! request.songMode)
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
} // namespace zb
