/*
 * Draws the lane keys and gives them their behaviour. Mute and solo toggle on click and draw a
 * letter. Roll draws a die whose face is rerolled each time the key goes down. Lock draws a
 * padlock that is closed while its toggle state is on. Every key is drawn as a themed key; mute,
 * solo and roll get a soft glow behind them when on. The symbol moves down while the key is
 * pressed, so it travels with the key.
 */
#include "widgets/LaneButton.h"

#include "widgets/Theme.h"

#include <cmath>

namespace
{
const juce::Colour ink { 0xff111113 };
const juce::Colour paper { 0xfff6f5f1 };
const juce::Colour dimInk { 0xff9a9aa0 };
const juce::Colour offKey { 0xff35353a };

void drawDie (juce::Graphics& g, juce::Rectangle<float> area, int face)
{
    // The die is a square on the area's shorter side, centred in it.
    const float q = std::min (area.getWidth(), area.getHeight());
    const auto square = juce::Rectangle<float> (q, q).withCentre (area.getCentre());

    g.drawRoundedRectangle (square.reduced (0.75f), 0.22f * q, 1.4f);

    const float pip = 0.15f * q;
    const auto dot = [&] (float fx, float fy) {
        g.fillEllipse (square.getX() + fx * q - pip / 2, square.getY() + fy * q - pip / 2, pip, pip);
    };
    // The pips are laid out as on a die: odd faces get the centre, 2 and up one diagonal, 4 and up
    // the other, and 6 the middle pair. Face 5 is the centre plus the four corners.
    if (face % 2 == 1)
        dot (0.5f, 0.5f);
    if (face >= 2)
        dot (0.28f, 0.28f), dot (0.72f, 0.72f);
    if (face >= 4)
        dot (0.28f, 0.72f), dot (0.72f, 0.28f);
    if (face == 6)
        dot (0.28f, 0.5f), dot (0.72f, 0.5f);
}

void drawPadlock (juce::Graphics& g, juce::Rectangle<float> box, bool locked)
{
    const float q = std::min (box.getWidth(), box.getHeight());
    // The lock is 0.62 by 0.8 of the box's shorter side. Its body fills the lower part, from 0.352
    // to 0.8 of the side, and the shackle rises above it.
    const auto lock = juce::Rectangle<float> (0.62f * q, 0.8f * q).withCentre (box.getCentre());
    const float ly = lock.getY();

    const juce::Rectangle<float> body (lock.getX(), ly + 0.352f * q, 0.62f * q, 0.448f * q);
    g.fillRoundedRectangle (body, 1.5f);

    // The shackle spans 62% of the body's width, and r is half of that, so the arch is a half
    // circle with its legs 2r apart.
    const float sw = 0.62f * body.getWidth();
    const float r = sw / 2.0f;
    float xl = body.getCentreX() - r;
    float rightEnd = body.getY();
    if (! locked)
    {
        // Open: the shackle slides right and its right leg lifts out of the body.
        xl += 0.35f * sw;
        rightEnd -= 0.08f * q;
    }

    juce::Path shackle;
    shackle.startNewSubPath (xl, body.getY());
    shackle.lineTo (xl, ly + r);
    const float cx = xl + r, cy = ly + r;
    // Steps of 0.05 rad go from the left leg over the top (a = 0 gives the point cx, ly) towards
    // the right. If the last sample falls short of half pi, the next lineTo closes the arch at the
    // right leg.
    for (float a = -juce::MathConstants<float>::halfPi; a <= juce::MathConstants<float>::halfPi + 1.0e-4f; a += 0.05f)
        shackle.lineTo (cx + r * std::sin (a), cy - r * std::cos (a));
    shackle.lineTo (xl + 2.0f * r, ly + r);
    // The right leg ends at the body's top when locked; when open it ends 0.08 of the side above
    // it, clear of the body.
    shackle.lineTo (xl + sw, rightEnd);
    g.strokePath (shackle, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace

LaneButton::LaneButton (Kind k, const juce::String& name) : juce::Button (name), kind (k)
{
    setTooltip (name);
    // Only mute and solo flip their own toggle state on a click; roll and lock leave it to the
    // code that owns them.
    setClickingTogglesState (kind == Mute || kind == Solo);
}

void LaneButton::buttonStateChanged()
{
    // nextInt(6) gives 0..5, so the face is 1..6. It changes on every press, so the new face shows
    // while the key is held, and it may repeat the last one.
    if (kind == Roll && getState() == buttonDown)
        face = 1 + juce::Random::getSystemRandom().nextInt (6);
}

void LaneButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const juce::Rectangle<float> key (1.0f, 1.0f, (float) getWidth() - 2.0f, (float) getHeight() - 3.5f);
    const bool on = getToggleState();

    juce::Colour keyColour = offKey;
    juce::Colour inkColour = highlighted ? paper : dimInk;
    if (on)
    {
        switch (kind)
        {
            case Mute: keyColour = juce::Colour (0xffff4632); inkColour = ink; break;
            case Solo: keyColour = juce::Colour (0xffffd21a); inkColour = ink; break;
            case Roll: keyColour = offKey; inkColour = dimInk; break;
            case Lock: keyColour = paper; inkColour = ink; break;
        }

        // The glow reaches 2 px beyond the key on every side. Lock gets none; its on state shows
        // only as a light key.
        if (kind != Lock)
        {
            g.setColour (keyColour.withAlpha ((juce::uint8) 0x4c));
            g.fillRoundedRectangle (-1.0f, -1.0f, key.getWidth() + 4.0f, key.getHeight() + 4.0f, 5.5f);
        }
    }

    theme::drawKey (g, key, 4.0f, keyColour, down, true);

    // The face rides down with the key when it is pressed.
    const float drop = down ? 0.9f : 0.0f;
    g.setColour (inkColour);
    switch (kind)
    {
        case Mute:
        case Solo:
        {
            // The letters drop by the same 0.9 px as the die and padlock, from 1.0 to 1.9.
            const juce::Point<float> offset (1.0f, down ? 1.9f : 1.0f);
            g.setFont (theme::font (10.0f));
            g.drawText (kind == Mute ? "M" : "S", key + offset + juce::Point<float> (0.0f, 1.0f),
                        juce::Justification::centred, false);
            break;
        }
        case Roll:
            drawDie (g, key.reduced (4.5f).translated (0.0f, drop), face);
            break;
        case Lock:
            drawPadlock (g, key.reduced (3.5f).translated (0.0f, drop), on);
            break;
    }
}
