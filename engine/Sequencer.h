#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "engine/BlockTimeline.h"
#include "engine/LiveState.h"
#include "engine/ParameterHandles.h"
#include "engine/PatternCursor.h"
#include "engine/PatternHandoff.h"
#include "engine/Transport.h"
#include "engine/Trigger.h"

#include <array>
#include <cstdint>

// Audio thread: the first half of a block. Reads the transport and the MIDI input, decides which
// pattern plays and when it changes, walks the sixteenths that fall into the block and turns every
// lane's step into triggers with sample offsets (condition, chance, fill, mute, solo, break, swing,
// nudge, human timing); writes MIDI notes out with their note-offs; publishes what the editor shows
// (LiveView). No allocation, no lock.
namespace zb
{
class Sequencer
{
public:
    using BlockTiming = zb::BlockTiming;

    static constexpr int triggerCapacity = 256;
    static constexpr int noteOffCapacity = 64;

    Sequencer (const ParameterHandles& parameters, PlayRequests& requests, LiveView& live);

    // Forgets waiting hits and sends the waiting note-offs with the next block. A transport that was
    // playing carries on where it was: the playing pattern keeps playing to its end.
    void prepare (double sampleRate) noexcept;

    // The block, in this order.
    void readMidiInput (juce::MidiBuffer& midi);                 // then clears the buffer
    void takeAuditionRequest() noexcept;
    BlockTiming readTransport (const Transport& transport, int numSamples) noexcept;
    void run (const BlockTiming& timing, const Playlist& playlist) noexcept;
    int takeBlockTriggers (int numSamples) noexcept;             // sorted by offset, then sound
    const Trigger& blockTrigger (int index) const noexcept { return blockTriggers[(size_t) index]; }

    // MIDI out for a trigger played from the pattern, and the note-offs due in this block.
    void writeMidiNote (juce::MidiBuffer& midi, const Trigger& trigger, double tempo);
    void flushNoteOffs (juce::MidiBuffer& midi, int numSamples, bool stillPlaying);

    bool breakLatched() const noexcept { return breakLatch; }

private:
    struct NoteOff
    {
        int note = 0;
        int samplesLeft = 0;
    };

    // What the steps of one block share.
    struct BlockContext
    {
        const BlockTiming& timing;
        const SwitchRules& rules;
        bool fill = false;
        bool breakHeld = false;
        bool anySolo = false;
    };

    // Where a step is heard from: the window of the block it falls in, with its position shifted
    // into that window's terms when it lies beyond the loop's end (played early before it).
    struct StepPlace
    {
        const TimelineWindow& window;
        double shift = 0.0;
    };

    void stop() noexcept;
    void playWindow (const TimelineWindow& window, const BlockContext& block) noexcept;
    void playEarlySteps (const TimelineWindow& window, const BlockContext& block, const PatternCursor& atWindowStart) noexcept;
    void handleStep (std::int64_t s, bool earlyPass, const StepPlace& place, const PatternCursor& cursor, const BlockContext& block) noexcept;
    double stepTime (std::int64_t s) const noexcept;
    void addTrigger (const Trigger& trigger) noexcept;
    std::uint32_t nextRandom() noexcept;
    float nextUniform() noexcept;
    int nextPercent() noexcept;

    const ParameterHandles& parameters;
    PlayRequests& requests;
    LiveView& live;

    PatternCursor cursor;
    int lastPatternParameter = -1;
    int midiSlot = 0;

    std::array<Trigger, triggerCapacity> triggers {};
    int triggerCount = 0;
    std::array<Trigger, triggerCapacity> blockTriggers {};
    std::array<NoteOff, noteOffCapacity> noteOffs {};
    int noteOffCount = 0;

    bool standaloneWasRunning = false;
    bool fillFromMidi = false, breakFromMidi = false;
    bool breakLatch = false;
    bool hostWasPlaying = false;
    double lastHostTempo = 0.0;

    double sampleRate = 44100.0;
    double lastBlockEnd = -1.0;     // where the next block starts when it follows on; -1 after a stop
    double lastBlockStart = 0.0;
    double stepsTakenTo = 0.0;      // the steps before this position have been played
    bool cameRoundAtBlockEnd = false; // the host's loop comes round at the start of the next block
    double standalonePosition = 0.0;
    std::uint64_t randomState = 0x5EED;
};
} // namespace zb
