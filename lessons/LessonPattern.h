#pragma once

#include "lessons/LessonContent.h"

#include <vector>

// What a lesson's first parts add up to: the pattern they write and the parameters they set. Each
// is built from nothing for the number of parts shown, so taking a part off really removes what it
// added. Pure functions.
namespace zb
{
// Writes a lane text over a lane: a step keeps the higher of its velocity and the text's; the text's
// length becomes the lane's (1..32), except that a 16-step text leaves a longer lane as long.
void writeLaneText (Lane& lane, const juce::String& text);

// The pattern of parts 1..parts (clamped to the lesson's parts): sixteen-step lanes, plain steps,
// the lesson's feel, then every part's lanes and step settings in order.
Pattern lessonPattern (const Lesson& lesson, int parts);

// The parameters to set, in order, for parts 1..parts: the pump off, the lesson's own settings,
// then every part's settings, then the tempo; an id that comes again keeps its first place and
// takes the later value.
std::vector<LessonSetting> lessonParameters (const Lesson& lesson, int parts);

// The velocity a lane text's character writes, 0 for a character that leaves the step alone.
int laneTextVelocity (juce::juce_wchar character);
} // namespace zb
