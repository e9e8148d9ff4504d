#pragma once

// A host's transport as real hosts move it, driving a headless drum machine block by block: a
// straight run from any position (a count-in starts before 0), a loop that the host cuts its blocks
// at or runs through, with or without telling the loop points, a position that stands still, blocks
// of any size. It records the MIDI notes the machine sends, with their absolute samples, and knows
// the sample at which its position reaches any musical time: the formula times the hits must meet.

#include "engine/HeadlessMachine.h"

#include <cmath>
#include <functional>
#include <vector>

namespace zbtest
{
struct HostLoop
{
    double start = 0.0, end = 4.0;  // quarter notes
    bool cutsBlocks = true;         // the host ends a block where the loop comes round
    bool reportsPoints = true;      // the host hands its loop points to the plug-in
};

struct HostSettings
{
    double rate = 48000.0;
    double bpm = 120.0;
    int block = 512;
    double startPpq = 0.0;
    bool hasLoop = false;
    HostLoop loop;
    bool standsStill = false;  // reports playing, and the same position in every block
};

struct HostNote
{
    std::int64_t sample = 0;
    int note = 0;
    bool on = false;
};

class HostSimulator
{
public:
    HostSimulator (zb::HeadlessMachine& machineToDrive, const HostSettings& hostSettings)
        : headless (machineToDrive), settings (hostSettings)
    {
        auto& parameters = headless.parameters();
        parameters.setValue ("swing", 50.0f);
        parameters.setValue ("human_time", 0.0f);
        parameters.setValue ("human_vel", 0.0f);
        parameters.setValue ("midi_out", 1.0f);
        headless.machine().prepare (settings.rate, settings.block);
    }

    double beatsPerSample() const { return settings.bpm / 60.0 / settings.rate; }

    // The loop's length in samples as the host counts it: rounded to the nearest sample.
    std::int64_t loopSamples() const
    {
        return (std::int64_t) std::llround ((settings.loop.end - settings.loop.start) / beatsPerSample());
    }

    // The host's position at an absolute sample.
    double positionAt (std::int64_t sample) const
    {
        if (settings.standsStill)
            return settings.startPpq;
        if (! settings.hasLoop)
            return settings.startPpq + (double) sample * beatsPerSample();
        return settings.loop.start + (double) (sample % loopSamples()) * beatsPerSample();
    }

    // The sample at which the position reaches `ppq` on the given pass of the loop (or on the
    // straight run); -1 when that pass never gets there.
    std::int64_t sampleOf (double ppq, int pass = 0) const
    {
        if (! settings.hasLoop)
            return (std::int64_t) std::llround ((ppq - settings.startPpq) / beatsPerSample());
        const auto within = (std::int64_t) std::llround ((ppq - settings.loop.start) / beatsPerSample());
        if (ppq < settings.loop.start || within >= loopSamples())
            return -1;
        return pass * loopSamples() + within;
    }

    // Runs the host for `samples` samples (the last block cut short); `beforeBlock` may act at a
    // block's first sample.
    void run (std::int64_t samples, const std::function<void (std::int64_t)>& beforeBlock = {})
    {
        const auto end = done + samples;
        juce::AudioBuffer<float> buffer (2, settings.block);
        juce::MidiBuffer midi;
        zb::KitMixer::OwnOutputs noOwnOutputs;
        noOwnOutputs.fill (-1);

        while (done < end)
        {
            if (beforeBlock)
                beforeBlock (done);

            int n = (int) std::min<std::int64_t> (settings.block, end - done);
            if (settings.hasLoop && settings.loop.cutsBlocks)
                n = (int) std::min<std::int64_t> (n, loopSamples() - done % loopSamples());

            zb::Transport transport;
            transport.hasPosition = transport.hasPpq = transport.isPlaying = true;
            transport.bpm = settings.bpm;
            transport.ppq = positionAt (done);
            if (settings.hasLoop && settings.loop.reportsPoints)
            {
                transport.isLooping = true;
                transport.loopStartPpq = settings.loop.start;
                transport.loopEndPpq = settings.loop.end;
            }

            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, n);
            midi.clear();
            headless.machine().process (block, midi, transport, noOwnOutputs);
            for (const auto metadata : midi)
            {
                const auto message = metadata.getMessage();
                if (message.isNoteOnOrOff())
                    notes.push_back ({ done + metadata.samplePosition, message.getNoteNumber(), message.isNoteOn() });
            }
            done += n;
        }
    }

    std::int64_t samplesDone() const { return done; }

    // A MIDI note's length as the machine writes it.
    std::int64_t noteLength() const
    {
        return (std::int64_t) juce::jlimit (settings.rate * 0.02, settings.rate * 0.12, settings.rate * 7.5 / std::max (settings.bpm, 30.0));
    }

    std::vector<HostNote> notes;

private:
    zb::HeadlessMachine& headless;
    HostSettings settings;
    std::int64_t done = 0;
};
} // namespace zbtest
