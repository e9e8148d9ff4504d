#pragma once

#include "engine/core/PatternModel.h"
#include "groove/FeelLibrary.h"
#include "groove/GeneratorSettings.h"

#include <juce_core/juce_core.h>

namespace zb
{
// Everything here is a pure function of its arguments: the same settings, pattern and seed always
// give the same result. The order of the draws from each juce::Random is part of that contract.

// A whole new pattern; lanes locked in `current` are copied from it unchanged.
Pattern generate (GeneratorSettings settings, Pattern current, unsigned seed);

// One new lane (unlocked). Every lane has its own dice, so re-rolling one leaves the others alone.
Lane generateLane (int lane, GeneratorSettings settings, unsigned seed);

// A variation of `source`: re-rolls a few lanes from its feel, or, for a pattern of one's own, moves
// notes and changes velocities without ever adding a note.
Pattern mutate (Pattern source, GeneratorSettings settings, unsigned seed);

// The settings' feel when it is a library index, else one drawn by weight from the seed.
int feelFor (const GeneratorSettings& settings, unsigned seed);

// Ghost notes on the 16 steps from `offset`; nothing on the downbeats and nothing on an empty bar.
void sprinkle (Lane& lane, int voice, const Feel& feel, const GeneratorSettings& settings,
               juce::Random& random, int offset);
} // namespace zb
