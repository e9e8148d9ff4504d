#pragma once

// Drives a real ZumbrelProcessor block by block with a play head the test controls, and keeps what
// comes out: every MIDI event with its absolute sample position, and the audio of every channel.

#include "engine/plugin/ZumbrelProcessor.h"

#include <cmath>
#include <vector>

namespace zbtest
{
// A host transport: tempo, position and playing are whatever the test sets. The runner moves the
// position on by each block's length while playing.
struct TestPlayHead : juce::AudioPlayHead
{
    double bpm = 120.0;
    double ppq = 0.0;
    bool isPlaying = true;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setIsPlaying (isPlaying);
        return info;
    }
};

struct MidiEvent
{
    std::int64_t sample = 0; // absolute position since the harness started
    int note = 0;
    int velocity = 0;
    bool on = false;
    int channel = 0;
};

struct Harness
{
    explicit Harness (double rate = 48000.0, int blockSize = 512, int channels = 2)
        : sampleRate (rate), block (blockSize), numChannels (channels)
    {
        processor.setPlayHead (&head);
        // Timing tests need exact positions and repeatable velocities.
        set ("human_time", 0.0f);
        set ("human_vel", 0.0f);
        set ("swing", 50.0f);
        processor.prepareToPlay (sampleRate, block);
        recorded.resize ((size_t) numChannels);
        channelPointers.resize ((size_t) numChannels);
        audio.setSize (numChannels, 0);
    }

    ~Harness() { processor.setPlayHead (nullptr); }

    void set (const juce::String& id, float value) { processor.setParameterValue (id, value); }
    void setVoice (int sound, const juce::String& suffix, float value)
    {
        processor.setParameterValue (ZumbrelProcessor::voiceParameter (sound, suffix), value);
    }

    // Puts a pattern into a slot; the audio thread takes it at the start of the next block.
    void setPattern (int slot, const zb::Pattern& pattern) { processor.setSlot (slot, pattern, false); }

    double samplesPerSixteenth() const { return 0.25 * 60.0 / head.bpm * sampleRate; }

    // Restarts the host's clock at a musical position (a jump as the sequencer sees it).
    void locate (double ppq) { head.ppq = ppq; }

    // Runs blocks; `incoming` may add MIDI input to a block (its index since the start is passed).
    template <typename Incoming>
    void run (int blocks, Incoming&& incoming)
    {
        juce::AudioBuffer<float> buffer (numChannels, block);
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            incoming (blockIndex, midi);
            buffer.clear();
            processor.processBlock (buffer, midi);

            for (const auto metadata : midi)
            {
                const auto m = metadata.getMessage();
                if (m.isNoteOnOrOff())
                    events.push_back ({ samplesDone + metadata.samplePosition, m.getNoteNumber(), m.getVelocity(), m.isNoteOn(), m.getChannel() });
            }

            // The recording grows like a vector (amortised constant time a block); `audio` is a
            // view of it, pointed at the storage again after every block.
            for (int ch = 0; ch < numChannels; ++ch)
            {
                const auto* data = buffer.getReadPointer (ch);
                recorded[(size_t) ch].insert (recorded[(size_t) ch].end(), data, data + block);
                channelPointers[(size_t) ch] = recorded[(size_t) ch].data();
            }
            audio.setDataToReferTo (channelPointers.data(), numChannels, (int) recorded[0].size());

            samplesDone += block;
            ++blockIndex;
            if (head.isPlaying)
                head.ppq += block * head.bpm / 60.0 / sampleRate;
        }
    }

    void run (int blocks)
    {
        run (blocks, [] (std::int64_t, juce::MidiBuffer&) {});
    }

    // Runs until at least this many samples have been processed since the start.
    void runUntil (std::int64_t sample) { run ((int) std::max<std::int64_t> (0, (sample - samplesDone + block - 1) / block)); }

    std::vector<MidiEvent> noteOns (int note = -1) const
    {
        std::vector<MidiEvent> result;
        for (const auto& e : events)
            if (e.on && (note < 0 || e.note == note))
                result.push_back (e);
        return result;
    }

    std::vector<std::int64_t> noteOnTimes (int note) const
    {
        std::vector<std::int64_t> result;
        for (const auto& e : noteOns (note))
            result.push_back (e.sample);
        return result;
    }

    float rms (int channel, std::int64_t from, std::int64_t to) const
    {
        double sum = 0.0;
        const auto* d = audio.getReadPointer (channel);
        for (auto i = from; i < to; ++i)
            sum += (double) d[i] * d[i];
        return (float) std::sqrt (sum / (double) std::max<std::int64_t> (1, to - from));
    }

    float peak (int channel, std::int64_t from, std::int64_t to) const
    {
        return audio.getMagnitude (channel, (int) from, (int) (to - from));
    }

    double sampleRate;
    int block;
    int numChannels;
    TestPlayHead head;
    ZumbrelProcessor processor;
    std::vector<MidiEvent> events;
    std::vector<std::vector<float>> recorded;
    std::vector<float*> channelPointers;
    juce::AudioBuffer<float> audio;   // every channel since the start
    std::int64_t samplesDone = 0;
    std::int64_t blockIndex = 0;
};

// A pattern with the given sounds on the given steps (velocity 100), every lane 16 long.
inline zb::Pattern patternWith (std::initializer_list<std::pair<int, std::initializer_list<int>>> hits, int velocity = 100)
{
    zb::Pattern p;
    for (const auto& [sound, steps] : hits)
        for (int s : steps)
            p.lanes[(size_t) sound].velocity[(size_t) s] = (std::uint8_t) velocity;
    return p;
}

// The effects that colour the mix switched off, so levels and positions are the voices' own.
inline void dryMix (Harness& h)
{
    h.set ("fx_drive_on", 0.0f);
    h.set ("fx_echo_on", 0.0f);
    h.set ("fx_space_on", 0.0f);
    h.set ("fx_pump_on", 0.0f);
    h.set ("fx_crush_on", 0.0f);
}
} // namespace zbtest
