/*
 * Edits one lane's length in the pattern being edited, always through setLaneLength. It never
 * stores the length, and reads it back from the edited pattern each time. A press in the 22 px
 * zone at either end changes it by one. A vertical drag is measured from the length found right
 * after that press. The wheel adds whole notches gathered by WheelSteps.
 */
#include "widgets/LengthControl.h"

#include "widgets/Theme.h"

namespace
{
constexpr float buttonZone = 22.0f;
constexpr int pixelsPerStep = 6;
}

LengthControl::LengthControl (PatternEditing& p, int laneIndex)
    : patterns (p), lane (juce::jlimit (0, zb::numSounds - 1, laneIndex))
{
    setTooltip (tooltipText);
}

int LengthControl::currentLength() const noexcept
{
    // A stored length out of range still shows and edits as a value within 1..maxSteps.
    return juce::jlimit (1, zb::maxSteps, (int) patterns.editedPattern().lanes[(size_t) lane].length);
}

void LengthControl::mouseDown (const juce::MouseEvent& e)
{
    const int len = currentLength();
    if (e.position.x < buttonZone)
        patterns.setLaneLength (lane, len - 1);   // an unchanged pattern records nothing
    else if (e.position.x > (float) getWidth() - buttonZone)
        patterns.setLaneLength (lane, len + 1);

    // This is read after the press, so a drag that follows a - or + click starts from the new
    // length.
    dragStartLength = currentLength();
}

void LengthControl::mouseDrag (const juce::MouseEvent& e)
{
    const int rise = juce::roundToInt (e.mouseDownPosition.y - e.position.y);
    // Integer division drops part steps: 17 px up gives 2 steps, 5 px up none, and 7 px down gives
    // -1.
    const int length = juce::jlimit (1, zb::maxSteps, dragStartLength + rise / pixelsPerStep);
    if (length != currentLength())
        patterns.setLaneLength (lane, length);
}

void LengthControl::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (const int steps = wheelSteps.take (wheel); steps != 0)
        patterns.setLaneLength (lane, currentLength() + steps);
}

void LengthControl::paint (juce::Graphics& g)
{
    const juce::Rectangle<float> display (1.0f, 1.5f, (float) getWidth() - 2.0f, (float) getHeight() - 3.0f);
    theme::drawDisplay (g, display);

    g.setColour (juce::Colour (0xff8a8a8f));
    g.setFont (theme::font (12.0f));
    g.drawText ("-", juce::Rectangle<float> (1.0f, 2.5f, 22.0f, display.getHeight()), juce::Justification::centred, false);
    g.drawText ("+", juce::Rectangle<float> (display.getWidth() - 21.0f, 2.5f, 22.0f, display.getHeight()),
                juce::Justification::centred, false);

    const int len = currentLength();
    // Lengths 16 and 32 are drawn in one colour and every other length in another, so uneven
    // lengths stand out.
    g.setColour (len == 16 || len == 32 ? juce::Colour (0xfff6f5f1) : juce::Colour (0xffffd21a));
    g.setFont (theme::font (11.5f));
    g.drawText (juce::String (len), juce::Rectangle<float> (1.0f, 2.5f, display.getWidth(), display.getHeight()),
                juce::Justification::centred, false);
}
