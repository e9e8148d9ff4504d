/*
 * Runs one audio block in a fixed order: it takes the message thread's latest playlist and
 * samples, lets the sequencer read MIDI input, audition and transport into the block's triggers,
 * then alternates rendering and starting voices at each trigger's offset, and finally lets the
 * mixer finish the outputs. The output buffer is cleared before the mixer writes and told
 * afterwards which channels were written.
 */
#include "engine/AudioEngine.h"

namespace zb
{
AudioEngine::AudioEngine (const ParameterHandles& parameterHandles, PlayRequests& requests, LiveView& live,
                          PatternHandoff& patterns, SampleHandoff& samples)
    : parameters (parameterHandles), patternHandoff (patterns), sampleHandoff (samples),
      sequencer (parameterHandles, requests, live), mixer (parameterHandles, live)
{
}

int AudioEngine::prepare (double sampleRate, int blockSize)
{
    // A block size of zero or less is raised to 1 for the mixer.
    const int latency = mixer.prepare (sampleRate, std::max (blockSize, 1));
    outputClearing.reset();
    sequencer.prepare (sampleRate);
    return latency;
}

void AudioEngine::process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, const Transport& transport,
                           const KitMixer::OwnOutputs& ownOutputs)
{
    juce::ScopedNoDenormals noDenormals;
    // Both hand-offs are taken before any rendering, so the whole block plays the same patterns
    // and samples.
    patternHandoff.takeInto (playlist);
    sampleHandoff.takeInto (mixer.playingSamples());

    const int numSamples = buffer.getNumSamples();
    outputClearing.clear (buffer, numSamples);
    mixer.ensureCapacity (numSamples);

    sequencer.readMidiInput (midi);
    sequencer.takeAuditionRequest();
    const auto timing = sequencer.readTransport (transport, numSamples);
    sequencer.run (timing, playlist);
    const int count = sequencer.takeBlockTriggers (numSamples);

    mixer.beginBlock (buffer, numSamples, ownOutputs, sequencer.breakLatched());

    // Triggers play in order, each after the voices have rendered up to its offset.
    const int midiMode = juce::roundToInt (parameters.global (ids::midiOut));
    int rendered = 0;
    for (int i = 0; i < count; ++i)
    {
        const auto& trigger = sequencer.blockTrigger (i);
        // Offsets are clamped to the block, and `rendered` never moves back, so a trigger at an
        // earlier offset than the last starts where rendering already stands.
        const int at = juce::jlimit (0, numSamples, trigger.offset);
        mixer.render (rendered, at);
        rendered = std::max (rendered, at);
        mixer.noteTrigger (trigger);

        // Triggers not from the sequencer never go out as MIDI; in mode 1 a sequencer trigger is
        // both sent and played.
        if (trigger.fromSequencer && (midiMode == 1 || midiMode == 2))
        {
            sequencer.writeMidiNote (midi, trigger, timing.tempo);
            if (midiMode == 2)
            {
                // MIDI only: the light flashes, the voice stays silent.
                mixer.countHitWithoutSound (trigger);
                continue;
            }
        }
        mixer.play (trigger);
    }
    // Renders the rest of the block, or all of it when there were no triggers.
    mixer.render (rendered, numSamples);

    sequencer.flushNoteOffs (midi, numSamples, timing.playing);
    mixer.finishBlock (buffer, numSamples, timing.tempo, sequencer.breakLatched());
    outputClearing.noteWritten (mixer.channelsWritten());
}
} // namespace zb
