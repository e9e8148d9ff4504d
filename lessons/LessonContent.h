#pragma once

#include "engine/core/PatternModel.h"

#include <juce_core/juce_core.h>

#include <vector>

// The built-in lessons: famous grooves built up one part at a time, each part with the lanes it
// writes, the step settings and parameters it sets, and why it is there. Plain data.
namespace zb
{
// A lane written by a part: one character per step from step 0, "X" 127, "x" 100, "o" 80, "g" 58
// (a ghost), anything else leaves the step as it is; the text's length is the lane's length.
struct LessonLane
{
    int sound;
    juce::String text;
};

// One step's own settings (chance, condition, nudge, tune, decay), replacing the step's whole.
struct LessonStepSetting
{
    int sound;
    int step;
    Step settings;
};

// A parameter in its own units (percent, beats per minute, 0 or 1 for a switch).
struct LessonSetting
{
    juce::String id;
    float value;
};

struct LessonStep
{
    juce::String title;
    juce::String text;
    int focus = -1;                                // the sound selected while the part shows, or -1
    std::vector<LessonLane> lanes;
    std::vector<LessonStepSetting> stepSettings;
    std::vector<LessonSetting> settings;
};

struct Lesson
{
    juce::String title;
    juce::String line;                             // place, year, tempo and swing
    juce::String kit;                              // the factory synth kit it plays
    int feel = 0;                                  // the groove generator's feel the pattern counts as
    float tempo = 120.0f;
    std::vector<LessonSetting> settings;           // set whenever a part of the lesson shows
    std::vector<LessonStep> steps;
};

// The seven lessons, in the order the panel lists them (made once, on first use).
const std::vector<Lesson>& lessons();

// What the lesson panel says before a lesson is chosen.
juce::String lessonsIntroduction();
} // namespace zb
