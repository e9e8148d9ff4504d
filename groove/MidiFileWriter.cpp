/*
 * Turns patterns into one-track MIDI files. addPatternNotes writes note-on and note-off pairs for
 * one lane or the whole kit over a run of steps, applying each step's condition, chance, swing and
 * nudge. finish then clamps late note-offs, closes the track, sorts it and wraps it in a MidiFile.
 * The two public builders name the track and call these two in that order; the song builder places
 * each pattern straight after the previous one's cycle.
 */
#include "groove/MidiFileWriter.h"

#include "groove/Hash.h"

#include <algorithm>

namespace zb
{
namespace
{
constexpr int midiChannel = 1;

juce::String trackName (int voice)
{
    return voice < 0 ? juce::String ("Zumbrel Kit") : juce::String (info (voice).name);
}

void addTrackName (juce::MidiMessageSequence& sequence, const juce::String& name)
{
    auto message = juce::MidiMessage::textMetaEvent (3, name);
    message.setTimeStamp (0.0);
    sequence.addEvent (message);
}
} // namespace

// Swing below 50 % gives no delay, and anything above 75 % plays as 75 %. For example, 58 % gives
// s = 0.58, so (1.16 - 1) * 240 = 38.4 ticks; 75 % gives half a step, 120 ticks.
double swingTicksFor (float swing) noexcept
{
    const double s = (double) swing / 100.0;
    if (s < 0.5)
        return 0.0;
    return (std::min (s, 0.75) * 2.0 - 1.0) * midiTicksPerStep;
}

void addPatternNotes (juce::MidiMessageSequence& sequence, const Pattern& pattern, int voice,
                      int startStep, int numSteps, double swingTicks)
{
    // A negative voice walks every lane; otherwise only the one lane given by clampSound is
    // written.
    const int firstLane = voice < 0 ? 0 : clampSound (voice);
    const int lastLane = voice < 0 ? numSounds - 1 : firstLane;

    for (int laneIndex = firstLane; laneIndex <= lastLane; ++laneIndex)
    {
        const auto& lane = pattern.lanes[(size_t) laneIndex];
        // Clamping to at least 1 keeps the modulo below from dividing by zero and keeps k inside
        // the step arrays.
        const int length = std::clamp ((int) lane.length, 1, maxSteps);
        const int note = infos[(size_t) laneIndex].midiNote;
        // A per-lane base makes lanes with the same chance on the same step decide independently.
        const auto base = (std::uint32_t) laneIndex * 7919u;

        for (int j = 0; j < numSteps; ++j)
        {
            // k wraps the export position onto the lane's own length, and pass counts completed
            // cycles for the condition. For example, with length 5 and j = 12, k is 2 and pass is
            // 2.
            const int k = j % length;
            const int pass = j / length;
            const int velocity = lane.velocity[(size_t) k];
            const auto& step = lane.steps[(size_t) k];

            if (velocity == 0)
                continue;

            // A file has no FILL button: FILL steps never play, NOT FILL steps always do.
            if (! conditionAllows (step.condition, pass, false))
                continue;

            // A fixed function of lane and step, so exporting twice gives the same file.
            if (step.chance < 100 && fmix32 ((base + (std::uint32_t) j) ^ 0xB33EFB82u) % 100u >= step.chance)
                continue;

            // Swing is added only on odd sixteenths. Nudge is in percent of a step. For example,
            // position 3 with 38.4 swing ticks and nudge 25 gives 720 + 38.4 + 60 = 818.4.
            const int position = startStep + j;
            double t = (double) position * midiTicksPerStep
                     + (position % 2 != 0 ? swingTicks : 0.0)
                     + (double) step.nudge * midiTicksPerStep / 100.0;
            // A negative nudge on the very first step would otherwise land before the start of the
            // file.
            t = std::max (t, 0.0);

            // The velocity is capped to the 7-bit MIDI range before the cast to a byte.
            sequence.addEvent (juce::MidiMessage::noteOn (midiChannel, note, (juce::uint8) std::min (velocity, 127)), t);
            sequence.addEvent (juce::MidiMessage::noteOff (midiChannel, note, (juce::uint8) 0), t + midiNoteTicks);
        }
    }
}

juce::MidiFile finish (juce::MidiMessageSequence& sequence, int numSteps)
{
    const double end = (double) numSteps * midiTicksPerStep;

    // A late note on the last sixteenth would end after the end-of-track event, which must be the
    // last event of a track; its note-off is pulled back to the end so the file keeps its length.
    for (int i = 0; i < sequence.getNumEvents(); ++i)
    {
        auto& message = sequence.getEventPointer (i)->message;
        if (message.isNoteOff() && message.getTimeStamp() > end)
            message.setTimeStamp (end);
    }

    // The end-of-track event goes in after the clamp so no note-off is later than it. Sorting puts
    // it last among events at its time. Pairs are matched only after sorting, so each note-on
    // finds its own note-off.
    sequence.addEvent (juce::MidiMessage::endOfTrack(), end);
    sequence.sort();
    sequence.updateMatchedPairs();

    juce::MidiFile file;
    file.setTicksPerQuarterNote (midiTicksPerQuarter);
    file.addTrack (sequence);
    return file;
}

juce::MidiFile createMidiFile (const Pattern& pattern, int voice, int bars, float swing)
{
    // A bar count of zero or less still exports one bar.
    const int numSteps = std::max (bars, 1) * 16;

    juce::MidiMessageSequence sequence;
    addTrackName (sequence, trackName (voice));
    addPatternNotes (sequence, pattern, voice, 0, numSteps, swingTicksFor (swing));
    return finish (sequence, numSteps);
}

juce::MidiFile createSongMidiFile (const std::vector<Pattern>& song, int voice, float swing)
{
    const double swingTicks = swingTicksFor (swing);

    juce::MidiMessageSequence sequence;
    addTrackName (sequence, trackName (voice) + " - Song");

    int position = 0;
    for (const auto& pattern : song)
    {
        const int length = pattern.cycleLength();
        addPatternNotes (sequence, pattern, voice, position, length, swingTicks);
        position += length;
    }

    // An empty song, or one whose cycles add up to less than a bar, is still padded to one bar.
    return finish (sequence, std::max (position, 16));
}
} // namespace zb
