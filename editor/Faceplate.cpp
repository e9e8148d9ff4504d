/*
 * Paints the panel's unchanging layer in design coordinates, in a fixed order: the metal body with
 * its four corner screws, the header and footer plates with the wordmark and labels, the lanes
 * plate with the 32 step numbers, then the section plates, the effect boxes and the LFO caption.
 * Later painters draw over earlier ones, so the body must come first. render sizes an image at the
 * design size times the pixel scale and scales its graphics context by the same factor, so every
 * painter keeps drawing in design units at any output resolution.
 */
#include "editor/Faceplate.h"

#include "editor/PanelLayout.h"
#include "widgets/Theme.h"

namespace faceplate
{
namespace
{
// Colour and font are set on every call, so no text inherits the previous draw's settings; the
// final false asks for no ellipsis when the text is too long for its box.
void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> r, float size, juce::Colour colour,
               juce::Justification justification)
{
    g.setColour (colour);
    g.setFont (theme::font (size));
    g.drawText (text, r, justification, false);
}

void paintBody (juce::Graphics& g)
{
    // The whole design area from the origin; every coordinate in these painters is in these units,
    // not in pixels.
    const juce::Rectangle<float> all (0.0f, 0.0f, (float) layout::width, (float) layout::height);
    juce::Path outline;
    outline.addRoundedRectangle (all, 9.5f);
    theme::fillBrushedMetal (g, outline, all, false);

    // A dark outline half a unit inside the edge, then a pale one a unit further in.
    g.setColour (juce::Colour (0x73000000));
    g.drawRoundedRectangle (all.reduced (0.5f), 9.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.45f));
    g.drawRoundedRectangle (all.reduced (1.5f), 8.0f, 1.2f);

    // One screw near each corner, at 7 units from the edges; each slot's angle is worked out from
    // that screw's own position.
    for (auto [x, y] : { std::pair { 7.0f, 7.0f }, { 1393.0f, 7.0f }, { 7.0f, 967.0f }, { 1393.0f, 967.0f } })
        theme::drawScrew (g, { x, y }, 3.0f, theme::screwSlotAngle ({ x, y }), false);
}

void paintHeader (juce::Graphics& g)
{
    theme::drawPlate (g, layout::headerPlate(), 5.0f, true, 3.4f, 8.0f);

    // The recess is drawn twice: a faint light outline 0.8 units lower, then the dark outline at
    // its true place over it.
    const juce::Rectangle<float> recess (27.0f, 12.5f, 406.0f, 47.0f);
    g.setColour (juce::Colour (0x12ffffff));
    g.drawRoundedRectangle (recess.translated (0.0f, 0.8f), 3.0f, 1.0f);
    g.setColour (juce::Colour (0x8c000000));
    g.drawRoundedRectangle (recess, 3.0f, 1.0f);

    // drawWordmark returns an x coordinate; both taglines start 16 units to the right of it.
    const float x = theme::drawWordmark (g, 39.0f, 21.0f, 28.0f, true) + 16.0f;
    for (auto [text, y] : { std::pair { "ANALOG DRUM MACHINE", 26.0f }, { "BY QUAVERLINE", 39.0f } })
    {
        // Same two-pass drawing as the recess: a faint copy 0.8 units lower, then the grey text on
        // top.
        drawText (g, text, { x, y + 0.8f, 150.0f, 12.0f }, 9.0f, juce::Colour (0x1affffff), juce::Justification::centredLeft);
        drawText (g, text, { x, y, 150.0f, 12.0f }, 9.0f, juce::Colour (0xffa3a3a6), juce::Justification::centredLeft);
    }

    theme::drawPlate (g, layout::footerPlate(), 6.0f, true, 2.2f, 7.0f);

    const juce::Colour label (0xff6e6e72);
    drawText (g, "LENGTH", { 1098.0f, 6.0f, 88.0f, 12.0f }, 8.5f, label, juce::Justification::centred);
    drawText (g, "THE KIT", { 1194.0f, 6.0f, 84.0f, 12.0f }, 8.5f, label, juce::Justification::centred);
}

void paintLanes (juce::Graphics& g)
{
    theme::drawPlate (g, layout::lanesPlate(), 10.0f, true, 3.2f, 9.0f);

    const juce::Colour beat (0xe6f6f5f1), other (0x8c8a8a8f);
    // One number per step column, x taken from the grid's left edge plus that column's offset.
    // Every fourth column is bright and underlined with a 1.5-unit bar: i = 4 gives the number 5,
    // and 4 % 4 == 0, so it is bright; i = 5 gives a dim 6.
    for (int i = 0; i < 32; ++i)
    {
        const auto x = (float) (layout::stepGrid().getX() + layout::stepColumnX (i));
        const bool first = i % 4 == 0;
        drawText (g, juce::String (i + 1), { x, 274.0f, 26.0f, 14.0f }, 9.0f, first ? beat : other,
                  juce::Justification::centred);
        if (first)
        {
            g.setColour (beat);
            g.fillRect (juce::Rectangle<float> (x, 290.0f, 26.0f, 1.5f));
        }
    }

    const juce::Colour title (0xff8a8a8f);
    drawText (g, "SOUND", { 36.0f, 274.0f, 60.0f, 14.0f }, 9.0f, title, juce::Justification::centredLeft);
    drawText (g, "STEPS", { 1196.0f, 274.0f, 80.0f, 14.0f }, 9.0f, title, juce::Justification::centred);
    drawText (g, "DRAG", { 1286.0f, 274.0f, 84.0f, 14.0f }, 9.0f, title, juce::Justification::centred);
}

void paintSections (juce::Graphics& g)
{
    // The sound plate gets an empty title here because the panel draws that title over the cached
    // image on every repaint, following the selected sound.
    const std::pair<juce::Rectangle<float>, const char*> plates[] {
        { layout::soundPlate(), "" },
        { layout::groovePlate(), "GROOVE" },
        { layout::generatePlate(), "GENERATE" },
        { layout::effectsPlate(), "EFFECTS" },
        { layout::outputPlate(), "OUTPUT" },
    };
    for (const auto& [r, title] : plates)
    {
        theme::drawPlate (g, r, 7.0f, false, 2.6f, 7.0f);
        theme::drawPanelTitle (g, r, title);
    }

    // Each effect box: a translucent dark fill, a light outline moved 1 unit down, and its caption
    // right-aligned in the top 20 units, 8 units in from either side.
    for (int e = 0; e < layout::numEffects; ++e)
    {
        const auto box = layout::effectBox (e).toFloat();
        g.setColour (juce::Colour (0x29000000));
        g.fillRoundedRectangle (box, 5.0f);
        g.setColour (juce::Colour (0xccffffff));
        g.drawRoundedRectangle (box.translated (0.0f, 1.0f), 5.0f, 0.8f);
        drawText (g, effectCaptions[e], box.withHeight (20.0f).reduced (8.0f, 0.0f), 8.0f, juce::Colour (0xff8a8a8f),
                  juce::Justification::centredRight);
    }

    const auto shape = layout::lfoShape().toFloat();
    // The SHAPE caption sits 6 units below the LFO shape control and is as wide as it.
    drawText (g, "SHAPE", { shape.getX(), shape.getBottom() + 6.0f, shape.getWidth(), 14.0f }, 9.5f,
              juce::Colour (0xdb111113), juce::Justification::centred);
}
} // namespace

void paintStaticLayer (juce::Graphics& g)
{
    paintBody (g);
    paintHeader (g);
    paintLanes (g);
    paintSections (g);
}

// Example: pixelScale 2 gives an image twice the design width and height, each rounded to whole
// pixels, cleared to transparent, and the transform maps every design unit onto two pixels.
juce::Image render (float pixelScale)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) layout::width * pixelScale),
                       juce::roundToInt ((float) layout::height * pixelScale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (pixelScale));
    paintStaticLayer (g);
    return image;
}
} // namespace faceplate
