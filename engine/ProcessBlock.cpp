// One audio block: the sequencer works out the block's triggers, then the triggers are executed in
// order, interleaved with rendering, and the kit effects finish the mix.

#include "engine/ZumbrelProcessor.h"

void ZumbrelProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    takePendingHandoffs();

    const int numSamples = buffer.getNumSamples();
    buffer.clear();

    readMidiInput (midi);
    takeAuditionRequest();
    const auto timing = readTransport (numSamples);
    runSequencer (timing);

    const int count = takeBlockTriggers (numSamples);
    const int midiMode = juce::roundToInt (globalValue (zb::ids::midiOut));

    for (int i = 0; i < count; ++i)
    {
        const auto& trigger = blockTriggers[(size_t) i];
        if (trigger.fromSequencer && (midiMode == 1 || midiMode == 2))
            writeMidiNote (midi, trigger, timing.tempo);
        hitCounts[(size_t) zb::clampSound (trigger.voice)].fetch_add (1, std::memory_order_relaxed);
    }

    flushNoteOffs (midi, numSamples, timing.playing);
}
