/*
 * Stateless painting helpers for the kit browser. `paintBackground` draws the fixed frame that
 * `KitBrowser` caches as an image, `paintRow` draws one list row from the flags in `RowLook`, and
 * `paintInfo` lays out the description of the selected entry. `paintInfo` cuts each section off
 * the top of a shrinking rectangle. When too little height remains, the later sections get none.
 */
#include "widgets/KitBrowserDrawing.h"

#include "engine/core/PatternModel.h"
#include "widgets/PanelBackground.h"
#include "widgets/Theme.h"

namespace kitdrawing
{
namespace
{
const juce::Colour labelGrey { 0xff9a9aa0 };
const juce::Colour lineGrey { 0xff8a8a8f };
const juce::Colour sectionInk { 0xb2111113 };

// Draws a single line with no ellipsis when the text is too long.
void text (juce::Graphics& g, const juce::String& s, juce::Rectangle<float> r, float size, juce::Colour colour,
           juce::Justification justification = juce::Justification::centredLeft)
{
    g.setFont (theme::font (size));
    g.setColour (colour);
    g.drawText (s, r, justification, false);
}

// `drawFittedText` may squash the text horizontally down to `minimumScale` and wrap it over up to
// `lines` lines before it truncates.
void fitted (juce::Graphics& g, const juce::String& s, juce::Rectangle<float> r, float size, juce::Colour colour,
             float minimumScale, int lines = 1, juce::Justification justification = juce::Justification::centredLeft)
{
    g.setFont (theme::font (size));
    g.setColour (colour);
    g.drawFittedText (s, r.toNearestInt(), justification, lines, minimumScale);
}

// One strip per sound, made up of a hairline along the bottom, a badge with the sound's code, a
// SAMPLE or SYNTH tag on the right, and the name fitted into the width in between.
void paintSound (juce::Graphics& g, juce::Rectangle<float> strip, int sound, const zb::PresetInfo::Sound& described)
{
    g.setColour (juce::Colour (0xffc8c7c2));
    g.fillRect (strip.getX(), strip.getBottom() - 0.5f, strip.getWidth(), 0.5f);

    auto rest = strip;
    const auto badgeArea = rest.removeFromLeft (30.0f);
    const auto badge = juce::Rectangle<float> (26.0f, 16.0f).withCentre (badgeArea.getCentre());
    g.setColour (theme::colours::ink);
    g.fillRoundedRectangle (badge, 3.0f);
    // `sound` indexes `zb::infos` directly, and `paintInfo` passes only values from 0 up to
    // `numSounds` - 1.
    text (g, zb::infos[(size_t) sound].code, badge, 8.5f, theme::colours::paper, juce::Justification::centred);

    rest.removeFromLeft (8.0f);
    const auto tag = rest.removeFromRight (52.0f);
    text (g, described.sample ? "SAMPLE" : "SYNTH", tag, 8.0f, juce::Colour (described.sample ? 0xff8a8a8f : 0xffb0b0b4),
          juce::Justification::centredRight);
    fitted (g, described.name, rest, 12.0f, theme::colours::ink, 0.8f);
}
} // namespace

void paintBackground (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    const float w = bounds.getWidth(), h = bounds.getHeight();
    PanelBackground::paintDarkPanel (g, bounds);

    text (g, "KIT BROWSER", { 20.0f, 14.0f, 216.0f, 30.0f }, 15.0f, juce::Colour (0xffd8d8dc));

    theme::drawPlate (g, { 16.0f, 58.0f, 216.0f, juce::jmax (0.0f, h - 74.0f) }, 7.0f, true, 2.4f, 6.0f);
    text (g, "SHOW", { 30.0f, 68.0f, 188.0f, 14.0f }, 9.0f, labelGrey);
    // Uses the same start of 88 and step of 32 as `KitBrowser`'s show buttons: five steps down
    // plus 14 gives y 262.
    text (g, "PACKS", { 30.0f, 88.0f + 32.0f * 5.0f + 14.0f, 188.0f, 14.0f }, 9.0f, labelGrey);

    // These two rectangles equal `KitBrowser::listWindow` and `infoPlate`, so the list and info
    // text land inside them.
    theme::drawDisplay (g, { 248.0f, 58.0f, juce::jmax (0.0f, w - 610.0f), juce::jmax (0.0f, h - 118.0f) });
    theme::drawPlate (g, { w - 346.0f, 58.0f, 330.0f, juce::jmax (0.0f, h - 74.0f) }, 7.0f, false, 2.6f, 7.0f);
}

juce::String kindTag (const juce::String& category)
{
    if (category == zb::synthKitsCategory)
        return "SYNTH";
    if (category == zb::sampleKitsCategory)
        return "SAMPLES";
    // Every category other than the two kit categories is tagged MINE.
    return "MINE";
}

void paintRow (juce::Graphics& g, const zb::PresetEntry& entry, RowLook look, int width, int height)
{
    const float w = (float) width, h = (float) height;
    if (look.selected)
    {
        g.setColour (juce::Colour (0x26ffd21a));
        g.fillRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, 4.0f);
        g.setColour (juce::Colour (0xbfffd21a));
        g.fillRect (0.0f, 5.0f, 2.0f, h - 10.0f);
    }
    else if (look.odd)
    {
        g.setColour (juce::Colour (0x06ffffff));
        g.fillRect (0.0f, 0.0f, w, h);
    }

    juce::Path star;
    // The star is centred at x 15, inside `KitBrowser::starColumn` (29), so a click on it toggles
    // it.
    star.addStar ({ 15.0f, h * 0.5f }, 5, 3.08f, 7.0f);
    if (look.favourite)
    {
        g.setColour (theme::colours::accent);
        g.fillPath (star);
    }
    else
    {
        g.setColour (juce::Colour (0xff6a6a70));
        g.strokePath (star, juce::PathStrokeType (1.0f));
    }

    // `m` is the rounded half width. The name ends 6 px before it, the kind tag starts at it, and
    // the pack starts at m + 76.
    const float m = (float) juce::roundToInt (w / 2.0f);
    const auto nameColour = look.current ? theme::colours::accent
                                         : juce::Colour (look.selected ? 0xfff6f5f1 : 0xe0f6f5f1);
    text (g, entry.name, { 36.0f, 0.0f, juce::jmax (0.0f, m - 42.0f), h }, 13.0f, nameColour);
    text (g, kindTag (entry.category), { m, 0.0f, 70.0f, h }, 9.5f, juce::Colour (0xff8e8e94));
    text (g, entry.pack, { m + 76.0f, 0.0f, juce::jmax (0.0f, w - m - 102.0f), h }, 9.5f, juce::Colour (0xff8e8e94));

    if (look.current)
    {
        g.setColour (juce::Colour (0x4cffd21a));
        g.fillEllipse (w - 21.0f, h * 0.5f - 6.5f, 13.0f, 13.0f);
        g.setColour (theme::colours::accent);
        g.fillEllipse (w - 18.0f, h * 0.5f - 3.5f, 7.0f, 7.0f);
    }
}

juce::String kindLine (const zb::PresetEntry& entry)
{
    // Removes every trailing S from the category, so "KITS" becomes "KIT".
    const auto kind = entry.category.trimCharactersAtEnd ("S");
    return entry.pack.isEmpty() ? kind : kind + "  /  " + entry.pack;
}

void paintInfo (juce::Graphics& g, juce::Rectangle<float> area, const zb::PresetEntry* entry, const zb::PresetInfo& info)
{
    if (entry == nullptr)
    {
        text (g, pickText, area, 11.0f, lineGrey, juce::Justification::centred);
        return;
    }

    auto rest = area;
    // `take` never returns more than remains, so on a short plate the later sections get zero
    // height.
    const auto take = [&rest] (float height) { return rest.removeFromTop (juce::jmin (height, rest.getHeight())); };

    fitted (g, entry->name, take (24.0f), 18.0f, theme::colours::ink, 0.8f);
    text (g, kindLine (*entry), take (16.0f), 9.0f, lineGrey);
    take (12.0f);
    text (g, "SOUNDS", take (14.0f), 9.0f, sectionInk);
    take (4.0f);
    // The sound strips stop as soon as less than a full 25-px strip remains.
    for (int sound = 0; sound < zb::numSounds && rest.getHeight() >= 25.0f; ++sound)
        paintSound (g, take (25.0f), sound, info.sounds[(size_t) sound]);

    take (14.0f);
    text (g, "EFFECTS", take (14.0f), 9.0f, sectionInk);
    text (g, info.effects.isEmpty() ? juce::String ("NONE") : info.effects.joinIntoString ("  /  "), take (22.0f), 12.0f,
          theme::colours::ink);

    // The help text takes up to 26 px from the bottom of whatever is left, in at most two lines.
    fitted (g, helpText, rest.removeFromBottom (juce::jmin (26.0f, rest.getHeight())), 8.5f, lineGrey, 0.9f, 2,
            juce::Justification::bottomLeft);
}
} // namespace kitdrawing
