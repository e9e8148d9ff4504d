/*
 * Builds, from nothing, what the first parts of a lesson add up to: a pattern and an ordered list
 * of parameter settings. writeLaneText merges one lane text into a lane using laneTextVelocity.
 * lessonPattern starts from default lanes and applies each shown part in turn. lessonParameters
 * gathers the settings into one entry per id.
 */
#include "lessons/LessonPattern.h"

#include <algorithm>

namespace zb
{
int laneTextVelocity (juce::juce_wchar character)
{
    switch (character)
    {
        case 'X': return velocityAccent;
        case 'x': return velocityNormal;
        case 'o': return 80;
        case 'g': return velocityGhost;
        default:  return 0;
    }
}

void writeLaneText (Lane& lane, const juce::String& text)
{
    // Empty text still gives a length of 1, and text longer than maxSteps is cut to maxSteps
    // characters.
    const int length = std::clamp (text.length(), 1, maxSteps);
    for (int i = 0; i < std::min (text.length(), maxSteps); ++i)
    {
        const int velocity = laneTextVelocity (text[i]);
        auto& step = lane.velocity[(size_t) i];
        // Taking the maximum means a later part can only raise a step: a character that maps to 0
        // never clears what an earlier part wrote.
        step = (std::uint8_t) std::max ((int) step, velocity);
    }
    // A plain bar of sixteen does not cut short what an earlier part made longer.
    if (! (length == 16 && lane.length >= 17))
        lane.length = length;
}

Pattern lessonPattern (const Lesson& lesson, int parts)
{
    Pattern pattern;
    // Every lane is reset to its default, so a part that is no longer shown leaves nothing behind.
    for (auto& lane : pattern.lanes)
        lane = Lane {};
    pattern.feel = lesson.feel;

    // With parts 0, only the feel is set; a count above the lesson's parts shows them all.
    const int shown = std::clamp (parts, 0, (int) lesson.steps.size());
    for (int p = 0; p < shown; ++p)
    {
        const auto& step = lesson.steps[(size_t) p];
        for (const auto& lane : step.lanes)
            if (lane.sound >= 0 && lane.sound < numSounds)
                writeLaneText (pattern.lanes[(size_t) lane.sound], lane.text);
        for (const auto& setting : step.stepSettings)
            if (setting.sound >= 0 && setting.sound < numSounds && setting.step >= 0 && setting.step < maxSteps)
                pattern.lanes[(size_t) setting.sound].steps[(size_t) setting.step] = setting.settings;
    }
    return pattern;
}

std::vector<LessonSetting> lessonParameters (const Lesson& lesson, int parts)
{
    // Each id once, where it first comes, with its last value: the host sees one change per
    // parameter, not a switch that flicks off and on again.
    std::vector<LessonSetting> result;
    const auto add = [&result] (const LessonSetting& setting)
    {
        // The search is linear, which is cheap for the few settings a lesson carries. For example,
        // adding a=0, then b, then a=1 gives [a=1, b].
        const auto same = std::find_if (result.begin(), result.end(), [&] (const LessonSetting& s) { return s.id == setting.id; });
        if (same != result.end())
            same->value = setting.value;
        else
            result.push_back (setting);
    };

    // Coming first, the pump is switched off unless the lesson or one of its parts sets it again,
    // and its entry stays in first place.
    add ({ "fx_pump_on", 0.0f });
    for (const auto& setting : lesson.settings)
        add (setting);
    const int shown = std::clamp (parts, 0, (int) lesson.steps.size());
    for (int p = 0; p < shown; ++p)
        for (const auto& setting : lesson.steps[(size_t) p].settings)
            add (setting);
    // Added last, so the lesson's tempo overrides any tempo a part sets.
    add ({ "tempo", lesson.tempo });
    return result;
}
} // namespace zb
