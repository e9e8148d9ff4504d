/*
 * Gives the machine's controls its painted look. The constructor sets the stock colours and makes
 * the logo cut-out once. Knobs, buttons, toggles, combo boxes, menus and the corner resizer are
 * drawn from the theme's helpers. Each control reads boolean component properties ("onDark",
 * "bipolar", "logo", "accent") and the "icon" and "fontSize" properties to choose a variant. Knob
 * bodies and key caps are drawn through the knobBodies and keyCaps caches, so only the parts that
 * change as a control moves (the arcs, the pointer, the text) are painted fresh.
 */
#include "widgets/ZumbrelLookAndFeel.h"

#include "widgets/PopupMenus.h"
#include "widgets/Theme.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// A component property read as a bool. A missing property reads false, so a control shows its
// default variant unless it was tagged.
bool flag (const juce::Component& c, const char* name) { return (bool) c.getProperties().getWithDefault (name, false); }

// A linear, non-radial gradient running from r's top edge to its bottom edge.
juce::ColourGradient vertical (juce::Colour top, juce::Colour bottom, juce::Rectangle<float> r)
{
    return juce::ColourGradient (top, r.getX(), r.getY(), bottom, r.getX(), r.getBottom(), false);
}

// Buttons and combo boxes are keys inset from the component so that the key's shadow fits.
juce::Rectangle<float> keyArea (const juce::Component& c)
{
    // The key is inset 1 pixel on each side and 0.5 at the top, leaving 2.5 pixels below for the
    // key's shadow.
    return { 1.0f, 0.5f, (float) c.getWidth() - 2.0f, (float) c.getHeight() - 3.0f };
}

void drawIcon (juce::Graphics& g, const juce::String& icon, float cx, float cy)
{
    // Any icon name other than "play", "stop" or "gear" draws the undo arrow, and "redo" draws it
    // mirrored.
    if (icon == "play")
    {
        juce::Path triangle;
        triangle.addTriangle (cx - 4.5f, cy - 6.0f, cx - 4.5f, cy + 6.0f, cx + 6.0f, cy);
        g.fillPath (triangle);
    }
    else if (icon == "stop")
    {
        g.fillRoundedRectangle (cx - 5.0f, cy - 5.0f, 10.0f, 10.0f, 1.5f);
    }
    else if (icon == "gear")
    {
        juce::Path gear;
        // Eight teeth at 45° steps. Each is a rectangle 3.5 pixels deep, reaching from radius 3.5
        // out to 7, rotated about the origin and then moved to the centre.
        for (int i = 0; i < 8; ++i)
        {
            juce::Path tooth;
            tooth.addRectangle (-1.6f, -7.0f, 3.2f, 3.5f);
            gear.addPath (tooth, juce::AffineTransform::rotation ((float) i * pi / 4.0f).translated (cx, cy));
        }
        gear.addEllipse (cx - 4.6f, cy - 4.6f, 9.2f, 9.2f);
        g.fillPath (gear);
        // The hub hole is painted over in the light surface colour rather than cut out of the
        // path.
        g.setColour (juce::Colour (0xfffbfaf8));
        g.fillEllipse (cx - 1.8f, cy - 1.8f, 3.6f, 3.6f);
    }
    else
    {
        juce::Path curve;
        curve.startNewSubPath (cx + 6.5f, cy + 6.0f);
        curve.cubicTo (cx + 8.0f, cy - 3.0f, cx + 1.0f, cy - 5.5f, cx - 4.0f, cy - 3.0f);
        juce::Path head;
        head.addTriangle (cx - 8.5f, cy - 1.0f, cx - 2.2f, cy + 0.4f, cx - 5.8f, cy - 6.6f);

        // The mirror flips left to right about the vertical line through cx, turning the undo
        // arrow into a redo arrow.
        const auto mirror = icon == "redo" ? juce::AffineTransform::scale (-1.0f, 1.0f, cx, cy) : juce::AffineTransform();
        g.strokePath (curve, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                      mirror);
        g.fillPath (head, mirror);
    }
}
} // namespace

ZumbrelLookAndFeel::ZumbrelLookAndFeel()
{
    // ARGB values for the framework's own colour ids, so menus, tooltips, alerts and text editors
    // match the theme's ink, paper and accent.
    const std::pair<int, juce::uint32> stockColours[] = {
        { juce::PopupMenu::backgroundColourId, 0xff111113 },
        { juce::PopupMenu::textColourId, 0xfff6f5f1 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xffffd21a },
        { juce::PopupMenu::highlightedTextColourId, 0xff111113 },
        { juce::ComboBox::textColourId, 0xff111113 },
        { juce::TooltipWindow::backgroundColourId, 0xff111113 },
        { juce::TooltipWindow::textColourId, 0xfff6f5f1 },
        { juce::TooltipWindow::outlineColourId, 0xff111113 },
        { juce::AlertWindow::backgroundColourId, 0xfffbfaf8 },
        { juce::AlertWindow::textColourId, 0xff111113 },
        { juce::AlertWindow::outlineColourId, 0xff111113 },
        { juce::TextEditor::backgroundColourId, 0xffffffff },
        { juce::TextEditor::textColourId, 0xff111113 },
        { juce::TextEditor::outlineColourId, 0xffc8c7c2 },
        { juce::TextEditor::focusedOutlineColourId, 0xff111113 },
    };
    for (const auto& [id, argb] : stockColours)
        setColour (id, juce::Colour (argb));

    // Made once here and reused by every knob that draws a logo, so painting never builds an
    // image.
    logoOnCap = theme::logoCutOut (theme::colours::paper);
}

int ZumbrelLookAndFeel::knurlTickCount (float bodyDiameter)
{
    // About 1.2 ticks per pixel of body width, kept between 24 and 64. For example, a 30-pixel
    // body gets 36 ticks, 15 gets 24, and 60 gets 64.
    return juce::jlimit (24, 64, (int) (2.4f * bodyDiameter / 2.0f));
}

void ZumbrelLookAndFeel::drawKnobBody (juce::Graphics& g, juce::Point<float> c, juce::Rectangle<float> body,
                                       bool withLogo)
{
    const float d = body.getWidth();
    // Three stacked, faint, offset ellipses build a soft drop shadow up to 5.3 pixels below the
    // body.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x14));
    g.fillEllipse (body.translated (0.0f, 3.5f).expanded (1.8f));
    g.fillEllipse (body.translated (0.0f, 2.6f).expanded (1.2f));
    g.fillEllipse (body.translated (0.0f, 1.7f).expanded (0.6f));

    g.setGradientFill (vertical (juce::Colour (0xff36363a), juce::Colour (0xff040405), body));
    g.fillEllipse (body);

    // Knurling lit from the top left: ticks facing that way are the brightest.
    const int ticks = knurlTickCount (d);
    for (int i = 0; i < ticks; ++i)
    {
        // Angles are measured from the positive x axis with y pointing down, so a direction of
        // (-1, -1)/√2 points to the top left.
        const float a = (float) i * 2.0f * pi / (float) ticks;
        const juce::Point<float> direction (std::cos (a), std::sin (a));
        // The alpha runs from 0.30 for ticks facing the top left, where (x + y) = -√2, down to
        // 0.04 for ticks facing the bottom right.
        const float alpha = ((direction.x + direction.y) * -0.5f * 0.7071f + 0.5f) * 0.26f + 0.04f;
        g.setColour (juce::Colours::white.withAlpha (alpha));
        g.drawLine ({ c + direction * (0.84f * d / 2.0f), c + direction * (0.98f * d / 2.0f) }, 0.9f);
    }

    // The cap is inset by 8.5 % of the body's diameter on each side, so its diameter dc is 0.83 d.
    const float inset = 0.17f * d / 2.0f;
    const auto cap = body.reduced (inset);
    const float dc = d - 2.0f * inset;
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x99));
    g.fillEllipse (cap.expanded (0.8f).translated (0.0f, 0.8f));
    g.setGradientFill (vertical (juce::Colour (0xff4c4c52), juce::Colour (0xff0c0c0e), cap));
    g.fillEllipse (cap);

    // A face slightly darker at the top sits inside the cap's rim, giving the rim a bevelled look.
    const auto face = cap.reduced (0.09f * dc);
    g.setGradientFill (vertical (juce::Colour (0xff141416), juce::Colour (0xff2e2e33), face));
    g.fillEllipse (face);

    // The rim's highlight fades from the cap's top to its middle, so only the upper half of the
    // outline catches light.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 0x47), cap.getX(), cap.getY(),
                                             juce::Colours::white.withAlpha ((juce::uint8) 0), cap.getX(),
                                             cap.getCentreY(), false));
    g.drawEllipse (cap.reduced (0.5f), 0.9f);

    const float f = face.getWidth();
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x14));
    g.fillEllipse (face.getX() + 0.18f * f, face.getY() + 0.1f * f, 0.34f * f, 0.2f * f);

    // The logo fills 70 % of the cap's width, leaving room for the pointer's outer end.
    if (withLogo && logoOnCap.isValid())
    {
        g.setOpacity (1.0f);
        g.drawImage (logoOnCap, cap.reduced (0.3f * dc / 2.0f), juce::RectanglePlacement::centred);
    }
}

void ZumbrelLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float startAngle, float endAngle, juce::Slider& slider)
{
    const bool onDark = flag (slider, "onDark");
    const juce::Point<float> c ((float) x + (float) width / 2.0f, (float) y + (float) height / 2.0f);
    // The knob leaves 4 pixels on each side for the value arc. For example, a 48 x 56 knob gives D
    // = 40 and an arc radius of 23.
    const float D = (float) std::min (width, height) - 8.0f;
    const float arcRadius = D / 2.0f + 3.0f;
    const juce::PathStrokeType arcStroke (2.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path track;
    track.addCentredArc (c.x, c.y, arcRadius, arcRadius, 0.0f, startAngle, endAngle, true);
    g.setColour (onDark ? theme::colours::trackOnDark : theme::colours::trackOnLight);
    g.strokePath (track, arcStroke);

    const float angle = startAngle + sliderPos * (endAngle - startAngle);
    // A bipolar knob draws its value arc from the middle of the travel. Otherwise the arc starts
    // at the start angle.
    const float origin = flag (slider, "bipolar") ? (startAngle + endAngle) / 2.0f : startAngle;
    // A value at its origin draws no value arc, which avoids stroking a path of almost zero
    // length.
    if (std::abs (angle - origin) > 0.01f)
    {
        juce::Path value;
        // The arc is ordered min to max, so values on either side of a bipolar origin draw
        // correctly.
        value.addCentredArc (c.x, c.y, arcRadius, arcRadius, 0.0f, std::min (angle, origin), std::max (angle, origin), true);
        g.setColour (onDark ? theme::colours::accent : theme::colours::ink);
        g.strokePath (value, arcStroke);
    }

    // The body is 3 pixels smaller than D and centred; knobs too small for a body show only their
    // arcs.
    const float d = D - 3.0f;
    if (d <= 0.0f)
        return;
    const juce::Rectangle<float> body (c.x - D / 2.0f + 1.5f, c.y - D / 2.0f + 1.5f, d, d);

    const bool withLogo = flag (slider, "logo");
    const float dc = d - 2.0f * (0.17f * d / 2.0f);

    // Everything but the arcs and the pointer stays the same while the knob turns: it is blitted
    // from a picture made once per size, sub-pixel offset and scale.
    const auto shadowed = body.expanded (2.5f).withTrimmedBottom (-4.0f);
    // The drawn area is widened by 2.5 pixels and extended 4 more downwards so the cached picture
    // holds the whole drop shadow. The key 1 or 0 keeps bodies with and without a logo apart.
    knobBodies.draw (g, shadowed, withLogo ? 1u : 0u,
                     [&] (juce::Graphics& pg) { drawKnobBody (pg, c, body, withLogo); },
                     CrispImageCache::originOnGrid (slider));

    juce::Path pointer;
    pointer.startNewSubPath (c.x, c.y - 0.96f * dc / 2.0f);
    // With a logo the pointer is a short tick near the rim so it does not cover the logo. Without
    // one it reaches from 0.96 to 0.34 of the cap's radius.
    pointer.lineTo (c.x, c.y - (withLogo ? 0.74f : 0.34f) * dc / 2.0f);
    g.setColour (theme::colours::paper);
    // The pointer is built pointing straight up and rotated about the centre by the same angle
    // that ends the value arc.
    g.strokePath (pointer, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                  juce::AffineTransform::rotation (angle, c.x, c.y));
}

void ZumbrelLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto key = keyArea (button);
    const bool accent = flag (button, "accent");
    juce::Colour colour;

    // A toggled key is dark, or accent yellow when the button carries "accent"; an untoggled key
    // is lighter under the mouse.
    if (button.getToggleState())
    {
        colour = accent ? theme::colours::accent : theme::colours::keyOn;
        if (accent)
        {
            // The accent glow is drawn before the key, reaching past the key's edges so it frames
            // the cap.
            g.setColour (juce::Colour (0x4cffd21a));
            g.fillRoundedRectangle (-1.5f, -2.0f, key.getWidth() + 5.0f, key.getHeight() + 5.0f, 7.0f);
        }
    }
    else
    {
        colour = shouldDrawButtonAsHighlighted ? theme::colours::keyHover : theme::colours::keyIdle;
    }

    theme::drawKey (g, key, 4.5f, colour, shouldDrawButtonAsDown, button.isEnabled(), keyCaps,
                    CrispImageCache::originOnGrid (button));
}

void ZumbrelLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool,
                                         bool shouldDrawButtonAsDown)
{
    // Ink is the default text colour. A disabled button uses grey text; a toggled, non-accent
    // button turns its text to paper so it reads on the dark key.
    juce::Colour colour = theme::colours::ink;
    if (! button.isEnabled())
        colour = theme::colours::keyDisabledText;
    else if (button.getToggleState() && ! flag (button, "accent"))
        colour = theme::colours::paper;
    g.setColour (colour);

    // The face follows the key cap down when it is pressed.
    const float offset = shouldDrawButtonAsDown ? 1.9f : 1.0f;
    // The face drops by 0.9 pixels when pressed, matching the key cap that sits lower.
    const float width = (float) button.getWidth(), height = (float) button.getHeight();

    // A non-empty "icon" property replaces the button's text with that icon, centred on the key's
    // face.
    const auto icon = button.getProperties().getWithDefault ("icon", juce::String()).toString();
    if (icon.isNotEmpty())
    {
        drawIcon (g, icon, width / 2.0f, offset + (height - 2.0f) / 2.0f);
        return;
    }

    // The "fontSize" property overrides the default 11-point text size per button.
    const auto fontSize = (float) button.getProperties().getWithDefault ("fontSize", 11.0);
    g.setFont (theme::font (fontSize));
    g.drawText (button.getButtonText(), juce::Rectangle<float> (0.0f, offset, width, height - 2.0f),
                juce::Justification::centred, true);
}

juce::Font ZumbrelLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return theme::font (11.0f);
}

void ZumbrelLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                           bool shouldDrawButtonAsHighlighted, bool)
{
    const bool onDark = flag (button, "onDark");
    const bool ticked = button.getToggleState();
    const float height = (float) button.getHeight();
    // A 14-pixel box sits 2 pixels from the left and is vertically centred. The label starts at x
    // 22.
    const juce::Rectangle<float> box (2.0f, height / 2.0f - 7.0f, 14.0f, 14.0f);

    // A ticked box is filled with ink and shows an accent dot. An unticked box takes the fill of
    // the surface it sits on.
    g.setColour (ticked ? theme::colours::ink : (onDark ? theme::colours::boxOnDark : theme::colours::alertBackground));
    g.fillRoundedRectangle (box, 3.0f);

    // The outline is fully opaque under the mouse and at 85 % otherwise.
    g.setColour (juce::Colour (onDark ? 0xff8a8a90 : 0xff111113).withAlpha (shouldDrawButtonAsHighlighted ? 1.0f : 0.85f));
    g.drawRoundedRectangle (box, 3.0f, 1.2f);

    if (ticked)
    {
        g.setColour (theme::colours::accent);
        g.fillEllipse (box.getX() + 4.5f, box.getY() + 4.5f, 5.0f, 5.0f);
    }

    if (onDark)
        g.setColour (juce::Colour (button.isEnabled() ? 0xffd0d0d4 : 0xff5a5a60));
    else
        g.setColour (theme::colours::ink);
    g.setFont (theme::font (11.0f));
    // The label is nudged down 1 pixel and shortened with an ellipsis when it is too long.
    g.drawText (button.getButtonText(), juce::Rectangle<float> (22.0f, 1.0f, (float) button.getWidth() - 22.0f, height),
                juce::Justification::centredLeft, true);
}

void ZumbrelLookAndFeel::drawComboBox (juce::Graphics& g, int, int, bool, int, int, int, int, juce::ComboBox& box)
{
    const auto key = keyArea (box);
    theme::drawKey (g, key, 4.5f, box.isMouseOver (true) ? theme::colours::keyHover : theme::colours::keyIdle, false,
                    box.isEnabled(), keyCaps, CrispImageCache::originOnGrid (box));

    // The arrow is centred 12 pixels in from the key's right edge.
    const float kx = key.getWidth() - 12.0f;
    const float my = key.getHeight() / 2.0f + 0.5f;
    juce::Path arrow;
    arrow.addTriangle (kx - 4.0f, my - 2.0f, kx + 4.0f, my - 2.0f, kx, my + 3.0f);
    g.setColour (theme::colours::ink);
    g.fillPath (arrow);
}

void ZumbrelLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label is inset 8 pixels on the left and ends 20 pixels before the right edge, leaving
    // room for the arrow.
    label.setBounds (8, 1, box.getWidth() - 28, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

juce::Font ZumbrelLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return theme::font (11.5f);
}

void ZumbrelLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // Filled with ink, matching the menu's stock background colour set in the constructor, inside
    // a 1-pixel border.
    g.fillAll (theme::colours::ink);
    g.setColour (theme::colours::menuBorder);
    g.drawRect (0, 0, width, height, 1);
}

juce::Font ZumbrelLookAndFeel::getPopupMenuFont()
{
    return theme::font (13.0f);
}

void ZumbrelLookAndFeel::preparePopupMenuWindow (juce::Component& newWindow)
{
    menus::repaintUnderWhenClosed (newWindow);
}

void ZumbrelLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool)
{
    const float fw = (float) w, fh = (float) h;
    // Brighter while hovered: the alpha rises from 0x80 to 0xE6.
    g.setColour (juce::Colour (isMouseOver ? 0xe68a8a8f : 0x808a8a8f));
    // Three parallel diagonals, 4, 8 and 12 pixels long, fill the bottom-right corner.
    for (const float span : { 4.0f, 8.0f, 12.0f })
        g.drawLine (fw - span, fh - 1.0f, fw - 1.0f, fh - span, 1.2f);
}
