// The first half of a block on the audio thread: MIDI in, transport, pattern switching, and the
// steps of the block turned into a list of triggers with sample offsets. No allocation, no locks.

#include "engine/Sequencer.h"
#include "groove/FillPhrases.h"

namespace
{
// General MIDI drum notes that play a sound; -1 for notes that do nothing.
constexpr std::array<int, 128> soundForNote = []
{
    std::array<int, 128> table {};
    for (auto& t : table)
        t = -1;
    const std::pair<int, int> notes[] = { { 35, 0 }, { 36, 0 }, { 38, 1 }, { 40, 1 }, { 41, 2 }, { 43, 2 }, { 45, 3 }, { 47, 3 },
                                          { 48, 4 }, { 50, 4 }, { 37, 5 }, { 39, 6 }, { 42, 7 }, { 44, 7 }, { 46, 8 }, { 49, 9 },
                                          { 52, 9 }, { 55, 9 }, { 57, 9 }, { 51, 10 }, { 53, 10 }, { 59, 10 } };
    for (const auto& [note, sound] : notes)
        table[(size_t) note] = sound;
    return table;
}();

constexpr int fillNote = 76, breakNote = 77, firstPatternNote = 60, lastPatternNote = 75;

// Host positions beyond this many quarter notes (ten thousand years at 200 BPM) are taken as nonsense.
constexpr double maxPosition = 1.0e12;

std::int64_t floorStep (double quarterNotes) noexcept { return (std::int64_t) std::floor (4.0 * quarterNotes); }
} // namespace

namespace zb
{
Sequencer::Sequencer (const ParameterHandles& parameterHandles, PlayRequests& playRequests, LiveView& liveView)
    : parameters (parameterHandles), requests (playRequests), live (liveView)
{
}

void Sequencer::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    triggerCount = 0;
    // A note left waiting would hang in the instrument it plays; it ends with the next block.
    for (int i = 0; i < noteOffCount; ++i)
        noteOffs[(size_t) i].samplesLeft = 0;
}

//==============================================================================
std::uint32_t Sequencer::nextRandom() noexcept
{
    randomState = (randomState * 25214903917ull + 11ull) & ((1ull << 48) - 1ull);
    return (std::uint32_t) (randomState >> 16);
}

float Sequencer::nextUniform() noexcept
{
    return std::min ((float) ((double) nextRandom() * (1.0 / 4294967296.0)), 0.9999999f);
}

int Sequencer::nextPercent() noexcept
{
    return (int) (((std::uint64_t) nextRandom() * 100ull) >> 32);
}

void Sequencer::addTrigger (const Trigger& trigger) noexcept
{
    if (triggerCount < triggerCapacity)
        triggers[(size_t) triggerCount++] = trigger;
}

//==============================================================================
void Sequencer::readMidiInput (juce::MidiBuffer& midi)
{
    for (const auto metadata : midi)
    {
        const auto message = metadata.getMessage();
        if (! message.isNoteOnOrOff())
            continue;

        const int note = message.getNoteNumber();
        const bool on = message.isNoteOn(); // a note-on with velocity 0 counts as a note-off

        if (note == fillNote || note == breakNote)
        {
            (note == fillNote ? fillFromMidi : breakFromMidi) = on;
            continue;
        }
        if (! on)
            continue;

        if (note >= firstPatternNote && note <= lastPatternNote)
        {
            midiSlot = note - firstPatternNote;
            cursor.midiSlotPending = true;
            requests.queuedSlot = midiSlot;
            requests.chainOn = false;
        }
        else if (soundForNote[(size_t) note] >= 0)
        {
            addTrigger ({ metadata.samplePosition, soundForNote[(size_t) note], message.getFloatVelocity(), 0.0f, 0.0f, false });
        }
    }
    midi.clear();
}

void Sequencer::takeAuditionRequest() noexcept
{
    const int sound = requests.auditionRequest.exchange (-1);
    if (sound >= 0 && sound < numSounds)
        addTrigger ({ 0, sound, 0.85f, 0.0f, 0.0f, false });
}

Sequencer::BlockTiming Sequencer::readTransport (const Transport& transport, int numSamples) noexcept
{
    BlockTiming timing;
    timing.numSamples = numSamples;

    double bpm = 0.0;
    bool hostPlaying = false;
    double hostPpq = 0.0;

    // A position or tempo that is not a sensible number is no position or tempo at all.
    auto sensible = [] (double value, double limit) { return std::isfinite (value) && std::abs (value) < limit; };

    if (transport.hasPosition)
    {
        bpm = sensible (transport.bpm, 1.0e6) ? transport.bpm : 0.0;
        if (transport.hasPpq)
        {
            hostPpq = transport.ppq;
            hostPlaying = transport.isPlaying && sensible (hostPpq, maxPosition);
        }
        else if (transport.isPlaying && bpm > 0.0 && transport.hasTime)
        {
            // Some hosts report time but no musical position: derive the beats from time and tempo.
            hostPpq = transport.timeInSeconds * bpm / 60.0;
            hostPlaying = sensible (hostPpq, maxPosition);
        }
        hostWasPlaying = hostPlaying;
        lastHostTempo = bpm;
    }
    else if (transport.carriesOnWithoutPosition && hostWasPlaying && lastBlockEnd >= 0.0)
    {
        // Carry on from where the last block ended at the last tempo until the host says otherwise.
        bpm = lastHostTempo;
        hostPlaying = true;
        hostPpq = lastBlockEnd;
    }

    live.hostTempo = (float) juce::jmax (0.0, bpm);
    timing.tempo = bpm > 0.0 ? bpm : (double) parameters.global (ids::tempo);
    timing.tempo = juce::jlimit (1.0, 1000.0, timing.tempo);
    timing.beatsPerSample = timing.tempo / 60.0 / sampleRate;

    if (hostPlaying)
    {
        timing.start = hostPpq;
        timing.playing = true;
        timing.looping = transport.isLooping && transport.loopEndPpq > transport.loopStartPpq
                         && sensible (transport.loopStartPpq, maxPosition) && sensible (transport.loopEndPpq, maxPosition);
        timing.loopStart = transport.loopStartPpq;
        timing.loopEnd = transport.loopEndPpq;
    }
    else if (requests.standalonePlay.load())
    {
        timing.start = standaloneWasRunning ? standalonePosition : 0.0;
        standalonePosition = timing.start + numSamples * timing.beatsPerSample;
        timing.playing = true;
    }
    standaloneWasRunning = ! hostPlaying && requests.standalonePlay.load();

    timing.hasMusicEnd = transport.hasMusicEnd;
    timing.musicEnd = transport.musicEnd;
    timing.end = timing.start + numSamples * timing.beatsPerSample;
    live.playing = timing.playing;
    return timing;
}

double Sequencer::stepTime (std::int64_t s) const noexcept
{
    const double w = parameters.global (ids::swing) / 100.0;
    const double swingOffset = w < 0.5 ? 0.0 : (2.0 * std::min (w, 0.75) - 1.0) * 0.25;
    return (double) s / 4.0 + ((s & 1) != 0 ? swingOffset : 0.0);
}

void Sequencer::stop() noexcept
{
    const int requested = juce::jlimit (0, numSlots - 1, requests.queuedSlot.load());
    lastBlockEnd = -1.0;
    cameRoundAtBlockEnd = false;
    live.stepPosition = -1;
    cursor.slot = requested;
    live.playingSlotShown = requested;
    cursor.midiSlotPending = false;
    cursor.chainPosition = -1;
    live.chainPositionShown = -1;
    breakLatch = false;
    live.fillActive = false;
    live.breakActive = false;
}

void Sequencer::run (const BlockTiming& timing, const Playlist& playlist) noexcept
{
    // The "pattern" parameter queues a pattern when it moves (automation or the host).
    const int parameterSlot = juce::jlimit (0, numSlots - 1, juce::roundToInt (parameters.global (ids::pattern)) - 1);
    if (parameterSlot != lastPatternParameter)
    {
        lastPatternParameter = parameterSlot;
        if (! requests.chainOn.load())
            requests.queuedSlot = parameterSlot;
    }
    if (requests.chainRestart.exchange (false))
        cursor.chainPosition = -1;

    const int chainLength = playlist.chainLength;
    const bool chainMode = requests.chainOn.load() && chainLength >= 1;
    if (chainMode && cursor.chainPosition >= chainLength)
        cursor.chainPosition = chainLength - 1;
    const int requested = juce::jlimit (0, numSlots - 1, requests.queuedSlot.load());

    if (! timing.playing)
    {
        stop();
        return;
    }

    const double bps = timing.beatsPerSample;
    const int n = timing.numSamples;
    const bool firstBlock = lastBlockEnd < 0.0;
    if (n <= 0)
        return;

    // A host that says it plays while its position stands still has moved nothing on.
    if (! firstBlock && ! cameRoundAtBlockEnd && n > 1 && std::abs (timing.start - lastBlockStart) < 0.5 * bps)
        return;
    lastBlockStart = timing.start;

    const SwitchRules rules { playlist, chainMode, requested, midiSlot };

    double takeFrom = timing.start - 0.5 * bps;
    if (firstBlock)
    {
        if (chainMode)
        {
            cursor.chainPosition = 0;
            cursor.slot = rules.chainEntry (0);
        }
        else
        {
            // A stopped block leaves the queued pattern ready, but a processor whose very first block
            // already plays has never had one: start with the queued pattern all the same, rather
            // than pattern 1 up to the next cycle boundary.
            cursor.slot = requested;
        }
        alignToHost (cursor, timing.start, rules);
    }
    else if (std::abs (timing.start - lastBlockEnd) < 4.0 * bps)
    {
        // The block continues the last one (within four samples).
        takeFrom = stepsTakenTo;
        if (cameRoundAtBlockEnd)
            alignToHost (cursor, lastBlockEnd, rules);
    }
    else
    {
        alignToHost (cursor, timing.start, rules);
    }

    const auto plan = planBlock (timing, takeFrom);
    lastBlockEnd = plan.continuesAt;
    stepsTakenTo = plan.takenTo;
    cameRoundAtBlockEnd = plan.endsAtLoopEnd;

    BlockContext block { timing, rules };
    block.fill = requests.fillHold.load() || parameters.global (ids::fill) > 0.5f || fillFromMidi;
    block.breakHeld = requests.breakHold.load() || parameters.global (ids::breakHold) > 0.5f || breakFromMidi;
    if (block.breakHeld)
        breakLatch = true;
    for (int v = 0; v < numSounds; ++v)
        block.anySolo = block.anySolo || parameters.voice (v, ids::solo) > 0.5f;

    for (int w = 0; w < plan.count; ++w)
    {
        const auto& window = plan.windows[(size_t) w];
        if (window.startsAtLoopStart)
            alignToHost (cursor, timing.loopStart, rules);
        playWindow (window, block);
    }

    live.fillActive = block.fill;
    live.breakActive = breakLatch;
    const auto shownStep = floorStep (plan.linearEnd - 1.0e-9) - cursor.patternStart;
    live.stepPosition = shownStep >= 0 ? shownStep : -1; // -1 while a count-in runs
    live.chainPositionShown = chainMode ? cursor.chainPosition : -1;
}

void Sequencer::playWindow (const TimelineWindow& window, const BlockContext& block) noexcept
{
    const PatternCursor atWindowStart = cursor;

    for (auto s = floorStep (window.from) - 1; s <= floorStep (window.to); ++s)
    {
        const double t = stepTime (s);
        if (t < window.from || t >= window.to)
            continue;

        decideStep (cursor, s, block.rules);

        // The break lets go of the kick on the next bar line after it is released.
        if (floorMod (s, 16) == 0 && breakLatch && ! block.breakHeld)
            breakLatch = false;

        live.playingSlotShown = cursor.slot;
        handleStep (s, false, { window }, cursor, block);
    }

    playEarlySteps (window, block, atWindowStart);
}

void Sequencer::playEarlySteps (const TimelineWindow& window, const BlockContext& block, const PatternCursor& atWindowStart) noexcept
{
    // A step nudged early sounds in the window its nudged time falls in, which may come before the
    // window its own time belongs to: it is played here with the pattern that will be playing at
    // that step, worked out ahead on a copy of the cursor.
    const auto& timing = block.timing;
    constexpr double earliestNudge = 0.125; // half a sixteenth
    const double horizon = timing.hasMusicEnd ? std::min (timing.musicEnd, window.to + earliestNudge) : window.to + earliestNudge;
    const double passEnd = window.comesRound ? std::min (horizon, window.passEnd) : horizon;

    auto ahead = atWindowStart;
    for (auto s = floorStep (window.from) - 1; s <= floorStep (passEnd); ++s)
    {
        const double t = stepTime (s);
        if (t < window.from || t >= passEnd)
            continue;
        decideStep (ahead, s, block.rules);
        handleStep (s, true, { window }, ahead, block);
    }

    if (! window.comesRound || window.passEnd >= horizon)
        return;

    // The host's loop comes round within reach: the first steps of its next pass may belong here.
    alignToHost (ahead, timing.loopStart, block.rules);
    const StepPlace place { window, window.origin - window.nextOrigin };
    const double nextEnd = window.nextFrom + (horizon - window.passEnd);
    for (auto s = floorStep (window.nextFrom) - 1; s <= floorStep (nextEnd); ++s)
    {
        const double t = stepTime (s);
        if (t < window.nextFrom || t >= nextEnd)
            continue;
        decideStep (ahead, s, block.rules);
        handleStep (s, true, place, ahead, block);
    }
}

void Sequencer::handleStep (std::int64_t s, bool earlyPass, const StepPlace& place, const PatternCursor& at,
                            const BlockContext& block) noexcept
{
    // Nothing sounds before the pattern has started (a host's count-in).
    if (s < at.patternStart)
        return;

    const auto& pattern = block.rules.playlist.patterns[(size_t) juce::jlimit (0, numSlots - 1, at.slot)];
    const auto& window = place.window;
    const double bps = block.timing.beatsPerSample;
    const double nominal = stepTime (s) + place.shift;
    const float humanVelocity = parameters.global (ids::humanVel) / 100.0f;
    const float humanTiming = parameters.global (ids::humanTime) / 100.0f;
    const bool latched = breakLatch;

    for (int i = 0; i < numSounds; ++i)
    {
        const auto& lane = pattern.lanes[(size_t) i];
        const auto position = lanePosition (s, at.patternStart, lane.length);
        const auto& step = lane.steps[(size_t) position.step];
        int v = lane.velocity[(size_t) position.step];
        const double nudged = nominal + step.nudge / 100.0 * 0.25;

        if (earlyPass)
        {
            if (step.nudge >= 0 || v == 0 || nudged < window.from || nudged >= window.to)
                continue;
        }
        else if (step.nudge < 0)
        {
            v = 0;
        }

        if (v > 0)
        {
            if (! conditionAllows (step.condition, position.pass, block.fill))
                v = 0;
            else if (step.chance < 100 && nextPercent() >= step.chance)
                v = 0;
        }

        const int f = (! earlyPass && block.fill) ? fillVelocity (i, s, pattern.feel) : 0;

        if ((v == 0 && f == 0) || parameters.voice (i, ids::mute) > 0.5f
            || (block.anySolo && parameters.voice (i, ids::solo) <= 0.5f) || (i == BD && latched))
            continue;

        const float velocityOffset = (2.0f * nextUniform() - 1.0f) * humanVelocity * 22.0f;
        int delay = 0;
        if (i != BD)
            delay = (int) (nextUniform() * humanTiming * 0.008f * (float) sampleRate);

        const float raw = (float) std::max (v, f) + velocityOffset;
        const float velocity = raw < 1.0f ? 1.0f / 127.0f : std::min (raw, 127.0f) / 127.0f;

        // The sample nearest the hit's time; a hit due before the block (a host that moved on a
        // little) plays at its start.
        const bool phraseWins = v < f;
        const auto sample = (std::int64_t) std::max (0, window.sampleOf (phraseWins ? nominal : nudged, bps));
        const auto offset = std::min<std::int64_t> (sample + delay, std::numeric_limits<std::int32_t>::max());

        addTrigger ({ (std::int32_t) offset, i, velocity, phraseWins ? 0.0f : (float) step.tune,
                      phraseWins ? 0.0f : (float) step.decay / 100.0f, true });
    }
}

//==============================================================================
int Sequencer::takeBlockTriggers (int numSamples) noexcept
{
    // Triggers past the block (late nudges, human delays) wait for the next block.
    int kept = 0, count = 0;
    for (int i = 0; i < triggerCount; ++i)
    {
        auto t = triggers[(size_t) i];
        if (t.offset >= numSamples)
        {
            t.offset -= numSamples;
            triggers[(size_t) kept++] = t;
        }
        else
        {
            blockTriggers[(size_t) count++] = t;
        }
    }
    triggerCount = kept;

    // Stable insertion sort by offset, then sound: at most 256 entries, and no allocation.
    for (int i = 1; i < count; ++i)
    {
        const auto t = blockTriggers[(size_t) i];
        int j = i - 1;
        while (j >= 0 && (blockTriggers[(size_t) j].offset > t.offset
                          || (blockTriggers[(size_t) j].offset == t.offset && blockTriggers[(size_t) j].voice > t.voice)))
        {
            blockTriggers[(size_t) j + 1] = blockTriggers[(size_t) j];
            --j;
        }
        blockTriggers[(size_t) j + 1] = t;
    }
    return count;
}

void Sequencer::writeMidiNote (juce::MidiBuffer& midi, const Trigger& trigger, double tempo)
{
    const int note = info (trigger.voice).midiNote;
    const int offset = std::max (0, trigger.offset);

    for (int i = 0; i < noteOffCount; ++i)
        if (noteOffs[(size_t) i].note == note)
        {
            // The note ends when due, or where it plays again if that comes first.
            const int due = juce::jlimit (0, offset, noteOffs[(size_t) i].samplesLeft);
            midi.addEvent (juce::MidiMessage::noteOff (10, note, (juce::uint8) 0), due);
            noteOffs[(size_t) i] = noteOffs[(size_t) --noteOffCount];
            break;
        }

    const auto velocity = (juce::uint8) juce::jlimit (1, 127, juce::roundToInt (127.0f * trigger.velocity));
    midi.addEvent (juce::MidiMessage::noteOn (10, note, velocity), offset);

    if (noteOffCount < noteOffCapacity)
    {
        const double length = juce::jlimit (sampleRate * 0.02, sampleRate * 0.12, sampleRate * 7.5 / std::max (tempo, 30.0));
        noteOffs[(size_t) noteOffCount++] = { note, offset + (int) length };
    }
}

void Sequencer::flushNoteOffs (juce::MidiBuffer& midi, int numSamples, bool stillPlaying)
{
    for (int i = 0; i < noteOffCount;)
    {
        auto& entry = noteOffs[(size_t) i];
        if (entry.samplesLeft >= numSamples && stillPlaying)
        {
            entry.samplesLeft -= numSamples;
            ++i;
            continue;
        }
        midi.addEvent (juce::MidiMessage::noteOff (10, entry.note, (juce::uint8) 0), juce::jlimit (0, std::max (0, numSamples - 1), entry.samplesLeft));
        entry = noteOffs[(size_t) --noteOffCount];
    }
}
} // namespace zb
