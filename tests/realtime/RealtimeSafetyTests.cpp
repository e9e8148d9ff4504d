/*
 * Checks that ZumbrelProcessor::processBlock neither allocates nor locks a mutex on its audio
 * thread, using the counters of AllocationCounter. For each of several sample rates and block
 * sizes a processor with every feature on and the busiest patterns plays twenty seconds of audio
 * on a separate thread, fed by RunningPlayHead and MIDI, while the test's own thread keeps
 * replacing patterns and samples. A second test shows the counter does see an ordinary allocation,
 * so a zero count means something.
 */
#include <gtest/gtest.h>
#include "AllocationCounter.h"
#include "engine/plugin/ZumbrelProcessor.h"

#include <atomic>
#include <thread>

namespace
{
// A play head that reports a running host transport and moves with every block.
struct RunningPlayHead : juce::AudioPlayHead
{
    double sampleRate = 48000.0, bpm = 128.0;
    std::int64_t samples = 0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (true);
        info.setTimeInSamples (samples);
        info.setTimeInSeconds ((double) samples / sampleRate);
        // Quarter notes since the start: at 48000 Hz and 128 bpm, 48000 samples are 1 s and 128 /
        // 60 ≈ 2.13 quarter notes.
        info.setPpqPosition ((double) samples / sampleRate * bpm / 60.0);
        return info;
    }
};

// Every step on, every step setting in use, every sound on: the busiest pattern there is.
zb::Pattern busyPattern (int salt)
{
    zb::Pattern p;
    p.feel = salt % 9;
    for (int v = 0; v < zb::numSounds; ++v)
    {
        auto& lane = p.lanes[(size_t) v];
        // Lane lengths run from 5 to 32, and differ between sounds and between salts.
        lane.length = 5 + (v + salt) % 28;
        for (int s = 0; s < zb::maxSteps; ++s)
        {
            // (s·7 + v) mod 88 lies in 0..87, so velocities run from 40 to 127.
            lane.velocity[(size_t) s] = (std::uint8_t) (40 + (s * 7 + v) % 88);
            // Every step gets non-default settings: 60..100, 0..15, -50..50, -3..3 and -40..40 in
            // field order.
            lane.steps[(size_t) s] = { (std::uint8_t) (60 + s % 41), (std::uint8_t) (s % 16), (std::int8_t) ((s % 11) * 10 - 50),
                                       (std::int8_t) (s % 7 - 3), (std::int8_t) (s % 5 * 20 - 40) };
        }
    }
    return p;
}

zb::SamplePtr makeSample (int salt)
{
    zb::SamplePtr sample (new zb::SampleData());
    sample->sampleRate = 44100.0;
    // Between 2000 and 2499 samples long at 44.1 kHz, a decaying sine, so each salt gives a sample
    // of a different length.
    sample->audio.setSize (1, 2000 + salt % 500);
    for (int i = 0; i < sample->audio.getNumSamples(); ++i)
        sample->audio.setSample (0, i, std::sin ((float) i * 0.05f) * std::exp (-(float) i / 800.0f));
    return sample;
}

void setEverythingOn (ZumbrelProcessor& p)
{
    for (const auto* id : { "fx_drive_on", "fx_crush_on", "fx_echo_on", "fx_space_on", "fx_pump_on" })
        p.setParameterValue (id, 1.0f);
    p.setParameterValue ("midi_out", 1.0f);
    p.setParameterValue ("human_time", 100.0f);
    p.setParameterValue ("human_vel", 100.0f);
    p.setParameterValue ("fill", 1.0f);
    for (int v = 0; v < zb::numSounds; ++v)
    {
        // Odd sounds play their samples, with the circuit layered under them.
        p.setParameterValue (ZumbrelProcessor::voiceParameter (v, "source"), (float) (v % 2));
        p.setParameterValue (ZumbrelProcessor::voiceParameter (v, "layer"), 60.0f);
    }
    // Even sounds only, so both the main output and the sounds' own outputs carry audio.
    for (int v = 0; v < zb::numSounds; v += 2)
    {
        p.setParameterValue (ZumbrelProcessor::voiceParameter (v, "out"), 1.0f);
    }
    p.patterns().setChain ({ 0, 1, 2, 1 }, 4);
    p.setChainOn (true);
}

struct AudioSetup
{
    double rate;
    int preparedBlock;
    int block;
};
} // namespace

TEST (RealtimeSafety, ProcessBlockNeitherAllocatesNorWaits)
{
    // Blocks equal to, shorter than (256 / 200, 1024 / 17) and longer than (512 / 1024) the
    // prepared size, at three rates.
    const AudioSetup setups[] = { { 44100.0, 64, 64 },   { 44100.0, 512, 512 }, { 48000.0, 128, 128 },  { 48000.0, 256, 200 },
                             { 48000.0, 512, 1024 }, { 96000.0, 1024, 1024 }, { 96000.0, 333, 333 }, { 44100.0, 1024, 17 } };

    for (const auto& setup : setups)
    {
        ZumbrelProcessor processor;
        setEverythingOn (processor);
        for (int slot = 0; slot < 3; ++slot)
            processor.setSlot (slot, busyPattern (slot), false);

        RunningPlayHead head;
        head.sampleRate = setup.rate;
        processor.setPlayHead (&head);
        processor.prepareToPlay (setup.rate, setup.preparedBlock);

        juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), setup.block);
        juce::MidiBuffer midi;
        // Reserved before the audio thread starts, so the addEvent calls there find the room
        // already allocated.
        midi.ensureSize (8192);
        // For example 48000 × 20 / 128 = 7500 blocks.
        const int blocks = (int) (setup.rate * 20.0 / setup.block); // twenty seconds of audio

        std::atomic<bool> done { false };
        rt::Counts counts;
        std::thread audio ([&]
        {
            rt::startCounting();
            for (int b = 0; b < blocks; ++b)
            {
                midi.clear();
                if (b % 7 == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (10, 36 + b % 24, (juce::uint8) 100), b % setup.block);
                if (b % 50 == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 76, (juce::uint8) (b % 100 == 0 ? 100 : 0)), 0);
                if (b % 97 == 0)
                    processor.auditionRequest = b % zb::numSounds;
                processor.processBlock (buffer, midi);
                head.samples += setup.block;
            }
            // counts and done are read by the test's thread only after join, which orders these
            // writes before the reads.
            counts = rt::stopCounting();
            done = true;
        });

        // Meanwhile the message thread keeps editing patterns and swapping samples: every change is
        // published to the audio thread, and samples replaced there are never freed by it.
        int edit = 0;
        while (! done.load())
        {
            // Each edit replaces one of the three slots with a new busy pattern while the audio
            // thread plays them.
            processor.setSlot (edit % 3, busyPattern (edit), false);
            if (edit % 4 == 0)
            {
                // Every fourth edit moves to the next sound, so over the run each sound's sample
                // is replaced.
                const int sound = (edit / 4) % zb::numSounds;
                processor.putSample (sound, 0, makeSample (edit), false);
                processor.pushSamplesToAudio();
            }
            ++edit;
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
        audio.join();

        EXPECT_EQ (counts.allocations, 0u) << setup.rate << " Hz, block " << setup.block;
        EXPECT_EQ (counts.lockWaits, 0u) << setup.rate << " Hz, block " << setup.block;
        // Proves the edits ran at the same time as the audio, not only before or after it.
        EXPECT_GT (edit, 10);
        processor.setPlayHead (nullptr);
    }
}

// volatile keeps the store, so the allocation below cannot be left out by the compiler.
std::vector<float>* volatile keptAlive = nullptr;

TEST (RealtimeSafety, TheCounterSeesAllocations)
{
    rt::startCounting();
    keptAlive = new std::vector<float> (100); // the vector and its storage
    const auto counts = rt::stopCounting();
    delete keptAlive;
    // At least two: the vector object itself and its 100-float buffer.
    EXPECT_GE (counts.allocations, 2u);
}

int main (int argc, char** argv)
{
    // Brings up JUCE's message manager and GUI support for the processor the tests build.
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
