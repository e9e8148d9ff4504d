#pragma once

// The audio jobs the benchmark times and the profiler runs: one machine, prepared as a plug-in host
// prepares it (48 kHz, the main pair and eleven own-output pairs in the buffer), doing one of
//   groove: the default groove on the machine's own transport with all five kit effects on;
//   idle:   the default kit with the transport stopped and nothing sounding;
//   midi:   the default kit with the transport stopped, played by a four-bar MIDI loop of all
//           eleven drum notes with sixteenth-note hats (the loop scripts/midi-loop-player sends
//           into the plug-in in a host, note for note).

#include "engine/HeadlessMachine.h"
#include "engine/core/VoiceTypes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace zbbench
{
constexpr double audioRate = 48000.0;

enum class Job
{
    groove,
    idle,
    midi
};

inline const char* jobName (Job job)
{
    return job == Job::groove ? "groove" : job == Job::idle ? "idle" : "midi";
}

// The MIDI loop: note-on frame, note, velocity, and a note-off a thirty-second note later, at
// 120 BPM (four bars, eight seconds at 48 kHz).
class MidiLoop
{
public:
    explicit MidiLoop (double rate)
    {
        constexpr int kick = 36, rim = 37, snare = 38, clap = 39, lowTom = 41, closedHat = 42, midTom = 45,
                      openHat = 46, highTom = 48, crash = 49, ride = 51;
        constexpr int stepsPerBar = 16, bars = 4;
        const double framesPerStep = rate * 60.0 / 120.0 / 4.0;
        length = (int) std::lround (framesPerStep * stepsPerBar * bars);

        auto at = [&] (int step, int note, int velocity)
        {
            const auto on = (int) std::lround (step * framesPerStep);
            const auto off = (int) std::lround ((step + 0.5) * framesPerStep) % length;
            events.push_back ({ on, juce::MidiMessage::noteOn (10, note, (juce::uint8) velocity) });
            events.push_back ({ off, juce::MidiMessage::noteOff (10, note) });
        };
        for (int bar = 0; bar < bars; ++bar)
        {
            const int first = bar * stepsPerBar;
            for (int step : { 0, 4, 8, 12 })
                at (first + step, kick, 110);
            for (int step : { 4, 12 })
                at (first + step, snare, 105);
            at (first + 12, clap, 90);
            for (int step = 0; step < stepsPerBar; ++step)
                if (step == 14)
                    at (first + step, openHat, 85);
                else
                    at (first + step, closedHat, step % 4 == 2 ? 95 : 70);
            if (bar % 2 == 0)
                for (int step : { 3, 11 })
                    at (first + step, rim, 80);
            else
                for (int step : { 2, 6, 10 })
                    at (first + step, ride, 75);
            if (bar == 0)
                at (first, crash, 100);
            if (bar == bars - 1)
            {
                const std::array<std::pair<int, int>, 4> fill { { { 12, highTom }, { 13, highTom }, { 14, midTom }, { 15, lowTom } } };
                for (auto [step, note] : fill)
                    at (first + step, note, 100);
            }
            else
            {
                at (first + 7, std::array<int, 3> { lowTom, midTom, highTom }[(size_t) bar], 90);
            }
        }
        std::stable_sort (events.begin(), events.end(), [] (const Event& a, const Event& b) { return a.frame < b.frame; });
    }

    // The events of the next numSamples frames, at their offsets in the block.
    void fill (juce::MidiBuffer& midi, int numSamples)
    {
        int done = 0;
        while (done < numSamples)
        {
            const int piece = std::min (numSamples - done, length - position);
            for (const auto& e : events)
                if (e.frame >= position && e.frame < position + piece)
                    midi.addEvent (e.message, done + e.frame - position);
            done += piece;
            position = (position + piece) % length;
        }
    }

    int lengthInFrames() const noexcept { return length; }

private:
    struct Event
    {
        int frame;
        juce::MidiMessage message;
    };
    std::vector<Event> events;
    int length = 1;
    int position = 0;
};

// One machine doing one job in blocks of one size.
class AudioJob
{
public:
    AudioJob (Job jobToRun, int blockSize, bool keptBuffer = false) : job (jobToRun), block (blockSize), loop (audioRate)
    {
        if (job == Job::groove)
            for (const auto* id : { "fx_pump_on", "fx_drive_on", "fx_crush_on", "fx_echo_on", "fx_space_on" })
                instance.parameters().setValue (id, 1.0f);
        instance.machine().prepare (audioRate, block);
        instance.machine().engine().setOutputBufferIsKept (keptBuffer);
        instance.machine().requests().standalonePlay = job == Job::groove;
        buffer.setSize (2 + 2 * zb::numSounds, block);
        for (int v = 0; v < zb::numSounds; ++v)
            ownOutputs[(size_t) v] = 2 + 2 * v;
        midi.ensureSize (4096);

        // Past the first bars: the echo and the plate are full, the MIDI loop has gone round once.
        const int warmUp = (int) std::ceil (loop.lengthInFrames() * 1.25 / block);
        for (int i = 0; i < warmUp; ++i)
            run();
    }

    void run()
    {
        midi.clear();
        if (job == Job::midi)
            loop.fill (midi, block);
        instance.machine().process (buffer, midi, transport, ownOutputs);
    }

    int blockSize() const noexcept { return block; }

private:
    Job job;
    int block;
    MidiLoop loop;
    zb::HeadlessMachine instance;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    zb::Transport transport;
    zb::KitMixer::OwnOutputs ownOutputs {};
};
} // namespace zbbench
