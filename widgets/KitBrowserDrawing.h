#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "storage/Presets.h"

// How the kit browser looks: its static background (plates, labels, the list's window), one row of
// the list, and the plate that describes the selected preset.
namespace kitdrawing
{
// Everything that stays the same between paints, for a browser of this size.
void paintBackground (juce::Graphics& g, juce::Rectangle<float> bounds);

struct RowLook
{
    bool selected = false;
    bool odd = false;
    bool favourite = false;
    bool current = false;
};

void paintRow (juce::Graphics& g, const zb::PresetEntry& entry, RowLook look, int width, int height);

// The kind tag of a row: "SYNTH", "SAMPLES" or "MINE".
juce::String kindTag (const juce::String& category);

// The description plate's content area. `entry` is null when no row is selected.
void paintInfo (juce::Graphics& g, juce::Rectangle<float> area, const zb::PresetEntry* entry, const zb::PresetInfo& info);

// The category and pack line: "SAMPLE KIT  /  DEEP".
juce::String kindLine (const zb::PresetEntry& entry);

constexpr const char* helpText
    = "CLICK LOADS (ALSO WHILE PLAYING)  -  ARROWS STEP  -  DOUBLE-CLICK OR RETURN LOADS AND CLOSES  -  ESC CLOSES";
constexpr const char* pickText = "PICK A KIT IN THE LIST";
} // namespace kitdrawing
