/*
 * Draws and edits the edited pattern's step grid: one row per sound, keys in groups of four with a
 * gap between groups, and places past a lane's length drawn as empty studs. paint reads
 * patterns.editedPattern() and draws each key through the keyPictures cache under a name for its
 * look, then overlays the step's details, the step card's outline, the playhead and the lane's end
 * bar. The mouse handlers map positions with laneAt and stepAt. A plain, right or shift click
 * pushes one undo snapshot and writes a copy of the pattern with setSlot; mouseDrag keeps
 * rewriting from dragLane and dragStep until mouseUp clears them.
 */
#include "widgets/StepGrid.h"

#include "widgets/Theme.h"
#include "widgets/Wording.h"

namespace
{
const juce::Colour accentYellow { 0xffffd21a };

// Right-click cycle: off -> accent -> ghost -> normal -> accent ...; a dragged value in between
// joins the cycle at the nearest sensible point.
std::uint8_t nextAccentCode (int v) noexcept
{
    // Traced: 0 gives accent, above 119 gives ghost, 1..79 gives normal, and 80..119 gives accent,
    // e.g. a dragged 100 goes straight to accent.
    if (v == 0)
        return zb::velocityAccent;
    if (v > 119)
        return zb::velocityGhost;
    if (v < 80)
        return zb::velocityNormal;
    return zb::velocityAccent;
}

juce::String conditionLabel (int condition)
{
    switch (condition)
    {
        case zb::fillOnly:  return "F";
        case zb::notFill:   return "!F";
        case zb::firstOnly: return "1ST";
        case zb::notFirst:  return "!1";
        default:            break;
    }
    // The four conditions above get short labels to fit the 21 px wide box; others use their full
    // name, and 0 or an out-of-range value gives an empty label.
    return condition > 0 && condition < zb::numConditions ? juce::String (zb::conditionNames[(size_t) condition])
                                                          : juce::String();
}

int clampedLength (const zb::Lane& lane) noexcept
{
    // A length of 0 still draws one key.
    return juce::jlimit (1, zb::maxSteps, (int) lane.length);
}

void fillVertical (juce::Graphics& g, juce::Rectangle<float> r, float corner, juce::Colour top, juce::Colour bottom)
{
    g.setGradientFill (juce::ColourGradient::vertical (top, r.getY(), bottom, r.getBottom()));
    g.fillRoundedRectangle (r, corner);
}

// Chance bar, condition label, nudge arrow and the dot for the step's own tune or decay.
void drawStepDetails (juce::Graphics& g, const zb::Step& step, float x0, float y, bool lit)
{
    // A plain step draws no marks at all.
    if (step.isPlain())
        return;

    // Dark marks on a lit key, light grey on a dark one, so the marks always contrast with the
    // cap.
    const juce::Colour mark (lit ? 0xcc111113u : 0xffb8b8beu);

    if (step.chance < 100)
    {
        g.setColour (mark.withAlpha (mark.getFloatAlpha() * 0.3f));
        g.fillRect (x0 + 3.5f, y + 18.0f, 19.0f, 2.0f);
        g.setColour (mark);
        // The filled part scales with chance over a 30 % alpha track, e.g. chance 50 fills 9.5 of
        // the 19 px.
        g.fillRect (x0 + 3.5f, y + 18.0f, 19.0f * (float) step.chance / 100.0f, 2.0f);
    }

    if (step.condition != 0)
    {
        g.setColour (mark);
        g.setFont (theme::font (7.5f));
        g.drawText (conditionLabel (step.condition), juce::Rectangle<float> (x0 + 2.5f, y + 4.5f, 21.0f, 10.0f),
                    juce::Justification::centred, false);
    }

    if (step.nudge != 0)
    {
        juce::Path arrow;
        // Early steps get an arrow on the key's left pointing left, late steps one on the right
        // pointing right.
        if (step.nudge < 0)
            arrow.addTriangle (x0 + 1.5f, y + 13.0f, x0 + 5.0f, y + 9.5f, x0 + 5.0f, y + 16.5f);
        else
            arrow.addTriangle (x0 + 24.5f, y + 13.0f, x0 + 21.0f, y + 9.5f, x0 + 21.0f, y + 16.5f);
        g.setColour (mark);
        g.fillPath (arrow);
    }

    if (step.tune != 0 || step.decay != 0)
    {
        g.setColour (accentYellow);
        g.fillEllipse (x0 + 20.0f, y + 2.5f, 3.5f, 3.5f);
    }
}

// Picture names for the key cache: a lit key is named by its velocity (1..127).
constexpr std::uint64_t offLookLight = 1000, offLookDark = 1001, pastEndLook = 1002;

// A step past the lane's end: where a key would sit, the key's outline engraved in the plate with
// a small stud in the middle, so the lane's room to grow shows without looking like a key.
void drawEmptyPlace (juce::Graphics& g, float x0, float y)
{
    // Inset half a pixel so the 1 px outlines land on pixel centres; the faint white copy 1 px
    // lower against the dark outline reads as an engraved edge.
    const juce::Rectangle<float> place (x0 + 0.5f, y + 0.5f, (float) StepGrid::keyWidth - 1.0f,
                                        (float) StepGrid::keyHeight - 1.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1c));
    g.drawRoundedRectangle (place.translated (0.0f, 1.0f), 3.5f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xa6));
    g.drawRoundedRectangle (place, 3.5f, 1.0f);

    const auto centre = place.getCentre();
    g.setColour (juce::Colour (0xff5e5e64));
    // A 4 px stud with a smaller highlight nudged up and left.
    g.fillEllipse (juce::Rectangle<float> (4.0f, 4.0f).withCentre (centre));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x30));
    g.fillEllipse (juce::Rectangle<float> (1.6f, 1.6f).withCentre (centre.translated (-0.7f, -0.7f)));
}

// One key: its shadow, its cap lit by the velocity (a warm white that gets brighter the harder the
// step hits) or dark when off, the highlight line, the outline and the accent bar.
void drawKey (juce::Graphics& g, float x0, float y, int v, int stepIndex)
{
    const juce::Rectangle<float> key (x0, y, (float) StepGrid::keyWidth, (float) StepGrid::keyHeight);

    // The shadow is the key's shape 1.6 px lower.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xb2));
    g.fillRoundedRectangle (key.translated (0.0f, 1.6f), 3.5f);

    float highlightAlpha;
    if (v > 0)
    {
        // Brightness runs from 0.42 near velocity 0 to 1.0 at 127, e.g. 64 gives 0.42 + 0.58 * 64
        // / 127, about 0.71.
        const float level = 0.42f + 0.58f * (float) v / 127.0f;
        g.setColour (juce::Colours::white.withAlpha (0.1f * level));
        g.fillRoundedRectangle (x0 - 2.5f, y - 2.5f, 31.0f, 27.0f, 5.0f);

        // Hue and saturation stay fixed; only brightness follows the level, capped at 1.
        const juce::Colour cap (0.133333f, 0.0203252f, std::min (0.964706f * level, 1.0f), 1.0f);
        fillVertical (g, key, 3.5f, cap.brighter (0.1f), cap.darker (0.12f));
        highlightAlpha = 0.9f * level;
    }
    else
    {
        // Bit 4 of the index darkens steps 4..7, 12..15 and so on, so off keys alternate shade by
        // group of four.
        const juce::Colour base ((stepIndex & 4) != 0 ? 0xff26262au : 0xff2e2e33u);
        fillVertical (g, key, 3.5f, base.brighter (0.18f), base.darker (0.25f));
        highlightAlpha = (float) 0x14 / 255.0f;
    }

    g.setColour (juce::Colours::white.withAlpha (juce::jlimit (0.0f, 1.0f, highlightAlpha)));
    g.fillRoundedRectangle (x0 + 2.5f, y + 1.0f, 21.0f, 1.0f, 0.5f);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x99));
    g.drawRoundedRectangle (key, 3.5f, 0.8f);

    // The accent bar marks the same band that counts as accent elsewhere: above 119.
    if (v > 119)
    {
        g.setColour (accentYellow);
        g.fillRoundedRectangle (x0 + 3.0f, y + 2.5f, 20.0f, 3.0f, 1.5f);
    }
}
} // namespace

juce::String StepGrid::tooltipText()
{
    // The modifier names come from wording, so they match the platform's keys.
    return "Click: on/off (drag to paint)  -  Right-click: accent / ghost  -  Shift-drag: velocity  -  "
           + wording::altKey() + "-click: the lane ends here  -  " + wording::commandKey()
           + "-click: the step's settings (chance, condition, nudge, its own tune and decay)";
}

StepGrid::StepGrid (PatternEditing& p) : patterns (p)
{
    setTooltip (tooltipText());
    setSize (designWidth, designHeight);
}

int StepGrid::laneAt (float y) noexcept
{
    if (y < 0.0f)
        return -1;
    // Rows are laneHeight tall; anything above the first row or below the last lane gives -1.
    const int lane = (int) std::floor (y / (float) laneHeight);
    return lane < zb::numSounds ? lane : -1;
}

int StepGrid::stepAt (float x) noexcept
{
    if (x < 0.0f)
        return -1;
    // A group is four keys plus its gap; e.g. a point on the second key of the third group gives 2
    // * 4 + 1 = 9, and a point in a gap gives -1.
    constexpr int groupWidth = 4 * stepWidth + groupGap;
    const int px = (int) std::floor (x);
    const int group = px / groupWidth;
    const int within = px - group * groupWidth;
    if (within >= 4 * stepWidth)
        return -1;
    const int step = group * 4 + within / stepWidth;
    return step < zb::maxSteps ? step : -1;
}

int StepGrid::playStep (std::int64_t head, int length) noexcept
{
    if (head < 0)
        return -1;
    // Wraps the head into the lane's length, e.g. head 37 in a 16-step lane gives 5; a length
    // below 1 is clamped, so such a lane always shows step 0.
    const std::int64_t len = juce::jlimit (1, zb::maxSteps, length);
    return (int) (((head % len) + len) % len);
}

void StepGrid::paint (juce::Graphics& g)
{
    const auto& pattern = patterns.editedPattern();
    const auto origin = CrispImageCache::originOnGrid (*this);

    for (int r = 0; r < zb::numSounds; ++r)
    {
        const auto& lane = pattern.lanes[(size_t) r];
        const int len = clampedLength (lane);
        const float top = (float) (laneHeight * r);
        const float y = top + 3.0f;

        if (r == selectedLane)
        {
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0b));
            g.fillRoundedRectangle (0.0f, top, (float) getWidth(), (float) laneHeight, 5.0f);
        }

        // Each lane has its own length, so the same head lands on different steps: head 37 gives 1
        // in a 12-step lane and 5 in a 16-step one.
        const int play = playStep (playhead, len);

        for (int s = 0; s < zb::maxSteps; ++s)
        {
            const float x0 = (float) stepX (s);

            if (s >= len)
            {
                // Every past-end place shares one cached picture.
                keyPictures.draw (g, { x0 - 1.0f, y - 1.0f, 28.0f, 26.0f }, pastEndLook,
                                  [x0, y] (juce::Graphics& pg) { drawEmptyPlace (pg, x0, y); }, origin);
                continue;
            }

            const int v = lane.velocity[(size_t) s];
            // Lit keys are cached by velocity; off keys by their two shades, matching drawKey's
            // bit-4 choice.
            const std::uint64_t look = v > 0 ? (std::uint64_t) v : ((s & 4) != 0 ? offLookDark : offLookLight);
            keyPictures.draw (g, { x0 - 3.0f, y - 3.0f, 32.0f, 29.0f }, look,
                              [x0, y, v, s] (juce::Graphics& pg) { drawKey (pg, x0, y, v, s); }, origin);
            // The details vary with each step, so they are drawn over the cached key each time.
            drawStepDetails (g, lane.steps[(size_t) s], x0, y, v > 0);

            if (r == cardLane && s == cardStep)
            {
                g.setColour (accentYellow);
                g.drawRoundedRectangle (x0 - 2.0f, top + 1.0f, 30.0f, 26.0f, 4.5f, 1.4f);
            }

            if (s == play)
            {
                // Full yellow on a lit key, translucent yellow on an off one.
                g.setColour (v > 0 ? accentYellow : juce::Colour (0xbfffd21a));
                g.drawRoundedRectangle (x0 - 1.0f, top + 2.0f, 28.0f, 24.0f, 4.0f, 1.8f);
            }
        }

        if (len < zb::maxSteps)
        {
            // The end bar sits in the gap after the lane's last key, in the middle of a group gap.
            float xe = (float) (stepWidth * len + groupGap * (len / 4) - 2);
            if (len % 4 == 0)
                xe -= 2.0f;
            // A 16-step lane's end bar is grey, any other length's yellow.
            g.setColour (len == 16 ? juce::Colour (0xff8a8a8f) : accentYellow);
            g.fillRoundedRectangle (xe - 1.0f, top + 2.0f, 2.0f, 24.0f, 1.0f);
        }
    }
}

void StepGrid::mouseDown (const juce::MouseEvent& e)
{
    // Cleared first, so a click that returns early leaves no drag for mouseDrag to continue.
    dragLane = -1;
    velocityDrag = false;

    const int r = laneAt (e.position.y);
    const int s = stepAt (e.position.x);
    if (r < 0 || s < 0)
        return;

    if (e.mods.isCommandDown())
    {
        // A command-click only opens the step's settings at the key's bounds; it changes nothing
        // and records no undo step here.
        if (onStepSettings)
            onStepSettings (r, s, keyBounds (r, s));
        return;
    }

    // Reached by every click on a key except a command-click.
    if (onClick)
        onClick();

    if (e.mods.isAltDown())
    {
        // The clicked step becomes the last, e.g. alt-click on index 4 gives length 5.
        patterns.setLaneLength (r, s + 1);
        return;
    }

    const int slot = patterns.editSlot();
    auto pattern = patterns.editedPattern();
    auto& lane = pattern.lanes[(size_t) r];

    // The whole gesture, however long the drag, is one undo step.
    const int v = lane.velocity[(size_t) s];
    patterns.pushUndoSnapshot();

    // A click past the lane's end lengthens the lane up to the clicked step.
    if (s >= lane.length)
        lane.length = s + 1;

    if (e.mods.isPopupMenu())
    {
        // A right-click moves one place in the cycle and starts no drag, since dragLane stays -1.
        lane.velocity[(size_t) s] = nextAccentCode (v);
        patterns.setSlot (slot, pattern, false);
        return;
    }

    // Shift on an off step falls through to painting; the pattern is written here too because the
    // click may have lengthened the lane.
    if (e.mods.isShiftDown() && v != 0)
    {
        patterns.setSlot (slot, pattern, false);
        velocityDrag = true;
        dragLane = r;
        dragStep = s;
        dragStartVelocity = v;
        return;
    }

    // The paint value is the clicked key's opposite, off becomes normal and anything on becomes
    // off, and every key the drag crosses gets that same value.
    paintValue = v == 0 ? zb::velocityNormal : zb::velocityOff;
    dragLane = r;
    dragStep = s;
    lane.velocity[(size_t) s] = paintValue;
    patterns.setSlot (slot, pattern, false);
}

void StepGrid::mouseDrag (const juce::MouseEvent& e)
{
    if (dragLane < 0)
        return;

    const int slot = patterns.editSlot();
    auto pattern = patterns.editedPattern();
    auto& lane = pattern.lanes[(size_t) dragLane];

    if (velocityDrag)
    {
        // One velocity step per pixel, upwards louder; a drag never turns the step off.
        const int rise = juce::roundToInt (e.mouseDownPosition.y - e.position.y);
        lane.velocity[(size_t) dragStep] = (std::uint8_t) juce::jlimit (1, 127, dragStartVelocity + rise);
        patterns.setSlot (slot, pattern, false);
        return;
    }

    // Painting follows x only and never lengthens the lane.
    const int s = stepAt (e.position.x);
    // Nothing changes while the mouse stays on the same step or moves into a gap or past the
    // lane's length.
    if (s < 0 || s == dragStep || s >= lane.length)
        return;

    // Every step between the last and this one, so a fast drag leaves no holes.
    for (int i = std::min (s, dragStep); i <= std::max (s, dragStep); ++i)
        lane.velocity[(size_t) i] = paintValue;
    patterns.setSlot (slot, pattern, false);
    // The next fill starts from the step just written.
    dragStep = s;
}

void StepGrid::mouseUp (const juce::MouseEvent&)
{
    // Ends any drag, so a later mouseDrag without a mouseDown does nothing.
    dragLane = -1;
    velocityDrag = false;
}
