#pragma once

#include "engine/core/PatternModel.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace zb
{
// Patterns as Standard MIDI Files (one track, 960 ticks per quarter note, General MIDI drum notes).
// `voice` is a sound index, or negative for the whole kit; `swing` is the swing parameter in percent.

// One pattern over `bars` bars (at least one); lanes keep cycling, so polyrhythms continue.
juce::MidiFile createMidiFile (const Pattern& pattern, int voice, int bars, float swing);

// The chain's patterns one after another, each over its own cycle length; at least one bar long.
juce::MidiFile createSongMidiFile (const std::vector<Pattern>& song, int voice, float swing);

// Building blocks of the two above.
void addPatternNotes (juce::MidiMessageSequence& sequence, const Pattern& pattern, int voice,
                      int startStep, int numSteps, double swingTicks);
juce::MidiFile finish (juce::MidiMessageSequence& sequence, int numSteps);

// Delay of every odd sixteenth, in ticks, for a swing in percent.
double swingTicksFor (float swing) noexcept;

constexpr int midiTicksPerQuarter = 960;
constexpr int midiTicksPerStep = 240;
constexpr int midiNoteTicks = 120;
} // namespace zb
