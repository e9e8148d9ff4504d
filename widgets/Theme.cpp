/*
 * Provides the panel's shared look: a font from an embedded typeface, the logo and a recoloured
 * cut-out of it, a generated brushed-metal grain, the wordmark, and painting routines for plates,
 * screws, displays and keys. Costly pictures are built once in function-local statics and handed
 * out afterwards. drawPlate builds on fillBrushedMetal, which tiles brushedTexture, and on
 * drawScrew. drawWordmark and wordmarkWidth share layoutWordmark, so the measured and drawn widths
 * agree.
 */
#include "widgets/Theme.h"

#include "ZumbrelAssets.h"

#include <algorithm>
#include <cmath>

namespace theme
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

juce::Colour blackAlpha (int alpha) { return juce::Colours::black.withAlpha ((juce::uint8) alpha); }
juce::Colour whiteAlpha (int alpha) { return juce::Colours::white.withAlpha ((juce::uint8) alpha); }

juce::ColourGradient vertical (juce::Colour top, float y0, juce::Colour bottom, float y1, float x)
{
    return juce::ColourGradient (top, x, y0, bottom, x, y1, false);
}

const juce::Typeface::Ptr& typeface()
{
    // Created once on first use from the embedded font bytes; font falls back to a bold default
    // font when this pointer is null.
    static const juce::Typeface::Ptr face = juce::Typeface::createSystemTypefaceFor (
        ZumbrelAssets::LeagueSpartanBold_otf, (size_t) ZumbrelAssets::LeagueSpartanBold_otfSize);
    return face;
}

// Clamps to 0..1 before scaling, so 1.2 becomes 255 and -0.1 becomes 0.
juce::uint8 toByte (float v) { return (juce::uint8) juce::roundToInt (juce::jlimit (0.0f, 1.0f, v) * 255.0f); }

// The outline of one character, its baseline at y = 0.
juce::Path glyphOutline (const juce::Font& f, juce::juce_wchar c)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (f, juce::String::charToString (c), 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);
    return path;
}

// The wordmark's letters are measured by their outlines, so the font is scaled until an 'H'
// is exactly the requested cap height; the typeface's own metrics would leave it a little off.
juce::Font wordmarkFont (float capHeight)
{
    const auto reference = font (40.0f);
    const float measured = glyphOutline (reference, 'H').getBounds().getHeight();
    // If an 'H' at height 40 measures 28 px, a cap height of 14 gives a font height of 40 × 14 /
    // 28 = 20. With no measurable outline, the cap height itself is used as the font height.
    return measured > 0.0f ? reference.withHeight (40.0f * capHeight / measured) : reference.withHeight (capHeight);
}

// Walks the wordmark left to right from pen 0, calling place (character, pen, outline at the
// origin) for every letter and badge; returns where the pen ends.
template <typename Place>
float layoutWordmark (float capHeight, Place&& place)
{
    const float h = capHeight;
    const auto letters = wordmarkFont (h);
    const juce::String text (wordmarkText);
    float pen = 0.0f;

    for (int i = 0; i < text.length(); ++i)
    {
        const auto c = text[i];
        // Characters are spaced 0.16 cap heights apart, or half that beside a badge ('*'). A
        // character right after a space gets no gap, because the space already advanced the pen by
        // 0.42.
        if (i > 0)
        {
            const auto previous = text[i - 1];
            if (previous != ' ')
                pen += (c == '*' || previous == '*') ? 0.08f * h : 0.16f * h;
        }

        if (c == ' ')
        {
            pen += 0.42f * h;
        }
        else if (c == '*')
        {
            // A badge gets an empty outline and a fixed 1.16 cap-height advance; drawing it is up
            // to the caller. With h = 10, "A*" advances A's width, then 0.8, then 11.6.
            place (c, pen, juce::Path());
            pen += 1.16f * h;
        }
        else
        {
            const auto outline = glyphOutline (letters, c);
            place (c, pen, outline);
            // The advance is the outline's ink width, so letters are spaced by their drawn edges.
            pen += outline.getBounds().getWidth();
        }
    }
    return pen;
}
} // namespace

juce::Font font (float height)
{
    if (const auto& face = typeface())
        return juce::Font (face).withHeight (height);
    return juce::Font (height, juce::Font::bold);
}

juce::Image logo()
{
    static const juce::Image image = juce::ImageCache::getFromMemory (ZumbrelAssets::QuaverlineLogo_png,
                                                                       ZumbrelAssets::QuaverlineLogo_pngSize);
    return image;
}

juce::Image logoCutOut (juce::Colour colour)
{
    const auto source = logo();
    if (! source.isValid())
        return {};

    juce::Image result (juce::Image::ARGB, source.getWidth(), source.getHeight(), true);
    const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData out (result, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < source.getHeight(); ++y)
    {
        for (int x = 0; x < source.getWidth(); ++x)
        {
            const auto p = in.getPixelColour (x, y);
            const float r = p.getFloatRed(), g = p.getFloatGreen(), b = p.getFloatBlue();
            // Ink measures how far a pixel is from white: opaque black gives 1, opaque white 0,
            // and transparency scales it down. Near-white pixels are skipped and stay transparent,
            // since the result was cleared when created.
            const float ink = p.getFloatAlpha() * (1.0f - std::min ({ r, g, b }));
            if (ink < 0.01f)
                continue;

            // Undo the blend with the white ground, so antialiased edges keep their true colour.
            const auto unblend = [ink] (float v) { return toByte (1.0f - (1.0f - v) / ink); };
            // A channel at 0.6 with ink 0.8 gives 1 − 0.4 / 0.8 = 0.5, stored as 128.
            const auto r2 = unblend (r), g2 = unblend (g), b2 = unblend (b);
            const auto alpha = toByte (ink);

            // A pixel whose unblended channels are all under 0.3 takes the requested colour with
            // its own alpha. Brighter pixels keep their unblended colour.
            if ((float) std::max ({ r2, g2, b2 }) / 255.0f < 0.3f)
                out.setPixelColour (x, y, juce::Colour (colour.getRed(), colour.getGreen(), colour.getBlue(), alpha));
            else
                out.setPixelColour (x, y, juce::Colour (r2, g2, b2, alpha));
        }
    }
    return result;
}

juce::Image makeBrushedTexture()
{
    constexpr int width = 512, height = 256;
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    // A fixed seed and a fixed order of draws: the grain must be the same picture on every run.
    juce::Random random (909);
    for (int y = 0; y < height; ++y)
    {
        // Each row gets its own amplitude in −1..1 and a wave of 1 to 3 whole periods across the
        // width. Every row therefore ends where it starts, and the texture tiles without a
        // horizontal seam.
        const float amp = random.nextFloat() * 2.0f - 1.0f;
        const float freq = (float) (random.nextInt (3) + 1) * 2.0f * pi;
        const float phase = random.nextFloat() * 2.0f * pi;

        for (int x = 0; x < width; ++x)
        {
            // Noise of ±0.125 per pixel rides on the row's wave, which swings between 0.3 and 1.0
            // times the amplitude.
            const float v = (random.nextFloat() - 0.5f) * 0.25f
                          + (std::sin ((float) x * freq / (float) width + phase) * 0.35f + 0.65f) * amp;
            // Positive values lighten and negative ones darken. Alpha is 0.16 of the magnitude but
            // never above 0.2, which keeps the grain faint.
            const float alpha = std::min (std::abs (v) * 0.16f, 0.2f);
            data.setPixelColour (x, y, (v > 0.0f ? juce::Colours::white : juce::Colours::black).withAlpha (alpha));
        }
    }
    return image;
}

juce::Image brushedTexture()
{
    // Generated once on first use and shared by every brushed fill.
    static const juce::Image texture = makeBrushedTexture();
    return texture;
}

float wordmarkWidth (float capHeight)
{
    // Runs the same layout with a placer that draws nothing, so the width matches what
    // drawWordmark covers from x.
    return layoutWordmark (capHeight, [] (juce::juce_wchar, float, const juce::Path&) {});
}

float drawWordmark (juce::Graphics& g, float x, float y, float capHeight, bool light)
{
    // Both cut-outs are made once: one recoloured dark, one light.
    static const juce::Image barsLogo = logoCutOut (juce::Colour (0xff111113));
    static const juce::Image lightBarsLogo = logoCutOut (juce::Colour (0xffeeeeea));

    const float h = capHeight;
    // The chrome gradient runs from y down to y + h, with a dark band just below the middle and a
    // bright one right after it.
    juce::ColourGradient chrome = vertical (juce::Colour (0xffffffff), y, juce::Colour (0xffd9d9d6), y + h, x);
    chrome.addColour (0.48, juce::Colour (0xffb2b2b0));
    chrome.addColour (0.55, juce::Colour (0xfff4f4f2));

    const float end = layoutWordmark (h, [&] (juce::juce_wchar c, float pen, const juce::Path& outline) {
        const float left = x + pen;
        if (c == '*')
        {
            // The badge is a gradient ring just over a cap height across, with the logo cut-out
            // centred in it; the logo is skipped if it failed to load.
            const float d = 1.01f * h;
            g.setGradientFill (vertical (juce::Colour (0xffffd21a), y - 0.08f * h, juce::Colour (0xff4a86d8),
                                         y + 1.08f * h, left));
            g.drawEllipse (left + 0.075f * h, y - 0.005f * h, d, d, 0.15f * h);

            const auto& cutOut = light ? lightBarsLogo : barsLogo;
            if (cutOut.isValid())
            {
                g.setOpacity (1.0f);
                g.drawImage (cutOut, { left + 0.0525f * h, y - 0.0275f * h, 1.055f * h, 1.055f * h },
                             juce::RectanglePlacement::centred);
            }
            return;
        }

        const auto bounds = outline.getBounds();
        // Moves the outline so its left edge sits at the pen and its baseline at y + h, making y
        // the top of the capitals. A dark copy 1.2 px lower is filled first as a shadow.
        const auto placed = juce::AffineTransform::translation (left - bounds.getX(), y + h);
        g.setColour (blackAlpha (0xb2));
        g.fillPath (outline, placed.translated (0.0f, 1.2f));
        g.setGradientFill (chrome);
        g.fillPath (outline, placed);
    });
    // Returns the right edge of the wordmark in the caller's coordinates.
    return x + end;
}

float screwSlotAngle (juce::Point<float> centre)
{
    // The slot angle depends only on the screw's position, so a screw looks the same on every
    // repaint, and screws at different places can sit at different angles.
    return std::fmod (0.37f * centre.x + 0.91f * centre.y, pi);
}

void drawPlate (juce::Graphics& g, juce::Rectangle<float> r, float cornerSize, bool dark, float screwRadius,
                float screwInset)
{
    // Three fills, each lower and wider than the last, build a soft drop shadow, stronger for the
    // dark plate.
    g.setColour (blackAlpha (dark ? 0x17 : 0x0d));
    g.fillRoundedRectangle (r.translated (0.0f, 3.0f).expanded (1.8f), cornerSize + 3.0f);
    g.fillRoundedRectangle (r.translated (0.0f, 2.0f).expanded (1.2f), cornerSize + 2.0f);
    g.fillRoundedRectangle (r.translated (0.0f, 1.0f).expanded (0.6f), cornerSize + 1.0f);

    juce::Path shape;
    shape.addRoundedRectangle (r, cornerSize);
    fillBrushedMetal (g, shape, r, dark);

    // A bevel stroke 0.75 px inside the edge fades from light at the top to dark at the bottom; a
    // thin dark outline then follows the edge itself.
    g.setGradientFill (vertical (whiteAlpha (dark ? 0x29 : 0xf2), r.getY(), blackAlpha (dark ? 0x99 : 0x38),
                                 r.getBottom(), r.getX()));
    g.drawRoundedRectangle (r.reduced (0.75f), cornerSize, 1.5f);

    g.setColour (blackAlpha (dark ? 0xcc : 0x47));
    g.drawRoundedRectangle (r, cornerSize, 0.8f);

    // A screw radius of zero or less means no screws. Otherwise one screw sits screwInset in from
    // each corner.
    if (screwRadius <= 0.0f)
        return;

    const float left = r.getX() + screwInset, right = r.getRight() - screwInset;
    const float top = r.getY() + screwInset, bottom = r.getBottom() - screwInset;
    for (const auto c : { juce::Point<float> (left, top), juce::Point<float> (right, top),
                          juce::Point<float> (left, bottom), juce::Point<float> (right, bottom) })
        drawScrew (g, c, screwRadius, screwSlotAngle (c), dark);
}

void drawPanelTitle (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& title)
{
    // An empty title draws neither the text nor the short underline beneath it.
    if (title.isEmpty())
        return;

    g.setColour (colours::ink);
    g.setFont (font (11.0f));
    g.drawText (title, juce::Rectangle<float> (r.getX() + 14.0f, r.getY() + 2.0f, r.getWidth() - 28.0f, 28.0f),
                juce::Justification::centredLeft, true);
    g.fillRect (r.getX() + 14.0f, r.getY() + 26.0f, 18.0f, 2.0f);
}

void fillBrushedMetal (juce::Graphics& g, const juce::Path& shape, juce::Rectangle<float> r, bool dark)
{
    // The saved state restores the clip on return, so the caller's clip is unchanged.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (shape);
    // Layers fill the shape's bounds, clipped to the shape, while the gradients follow r.
    const auto area = shape.getBounds();

    juce::ColourGradient base = vertical (juce::Colour (dark ? 0xff2a2a2e : 0xfff7f6f3), r.getY(),
                                          juce::Colour (dark ? 0xff0c0c0e : 0xffd9d8d3), r.getBottom(), r.getX());
    base.addColour (0.42, juce::Colour (dark ? 0xff1b1b1e : 0xffecebe7));
    g.setGradientFill (base);
    g.fillRect (area);

    // A sheen fades from the top-left corner towards the middle of the bottom edge.
    g.setGradientFill (juce::ColourGradient (whiteAlpha (dark ? 0x0a : 0x38), r.getX(), r.getY(), whiteAlpha (0),
                                             r.getX() + r.getWidth() / 2.0f, r.getBottom(), false));
    g.fillRect (area);

    // Tiled from the origin 0,0 rather than from r, so neighbouring plates share one continuous
    // grain.
    g.setTiledImageFill (brushedTexture(), 0, 0, dark ? 0.55f : 0.68f);
    g.fillRect (area);
}

void drawScrew (juce::Graphics& g, juce::Point<float> c, float radius, float angle, bool dark)
{
    // The shadow disc is 1.1 px larger than the head and sits 0.5 px lower.
    const float shadowRadius = radius + 1.1f;
    g.setColour (blackAlpha (0x59));
    g.fillEllipse (c.x - shadowRadius, c.y + 0.5f - shadowRadius, shadowRadius * 2.0f, shadowRadius * 2.0f);

    const juce::Rectangle<float> head (c.x - radius, c.y - radius, radius * 2.0f, radius * 2.0f);
    // A radial gradient centred up and to the left of the head lights it from that side.
    g.setGradientFill (juce::ColourGradient (juce::Colour (dark ? 0xff77777d : 0xffffffff), c.x - 0.45f * radius,
                                             c.y - 0.55f * radius, juce::Colour (dark ? 0xff18181a : 0xff8f8e89),
                                             c.x + 0.9f * radius, c.y + 0.9f * radius, true));
    g.fillEllipse (head);

    g.setColour (blackAlpha (0x73));
    g.drawEllipse (head, 0.6f);

    const float halfLength = 0.62f * radius;
    // Never thinner than 0.8 px, so small screws keep a visible slot.
    const float thickness = std::max (0.28f * radius, 0.8f);
    for (const float a : { angle, angle + pi / 2.0f })
    {
        const juce::Point<float> d (std::cos (a) * halfLength, std::sin (a) * halfLength);
        const juce::Point<float> down (0.0f, 0.5f);
        g.setColour (whiteAlpha (dark ? 0x1f : 0x99));
        g.drawLine ({ c - d + down, c + d + down }, thickness);
        g.setColour (blackAlpha (0x99));
        g.drawLine ({ c - d, c + d }, thickness);
    }
}

void drawDisplay (juce::Graphics& g, juce::Rectangle<float> r)
{
    // A light lip below and a dark lip above make the glass look set into the panel.
    g.setColour (whiteAlpha (0xbf));
    g.fillRoundedRectangle (r.expanded (0.5f).translated (0.0f, 1.0f), 5.5f);
    g.setColour (blackAlpha (0x73));
    g.fillRoundedRectangle (r.expanded (0.5f).translated (0.0f, -0.8f), 5.5f);

    g.setGradientFill (vertical (juce::Colour (0xff060607), r.getY(), juce::Colour (0xff17171a), r.getBottom(), r.getX()));
    g.fillRoundedRectangle (r, 5.0f);

    // The gradient is clear below its end, so filling the whole glass only darkens the top 6 px.
    g.setGradientFill (vertical (blackAlpha (0xcc), r.getY(), blackAlpha (0), r.getY() + 6.0f, r.getX()));
    g.fillRoundedRectangle (r, 5.0f);

    // A faint sheen over the upper half fades out towards the display's middle.
    g.setGradientFill (vertical (whiteAlpha (0x12), r.getY(), whiteAlpha (0), r.getY() + r.getHeight() / 2.0f, r.getX()));
    g.fillRoundedRectangle (r.getX() + 1.5f, r.getY() + 1.5f, r.getWidth() - 3.0f, r.getHeight() / 2.0f, 4.0f);
}

void drawKey (juce::Graphics& g, juce::Rectangle<float> r, float cornerSize, juce::Colour colour, bool pressed,
              bool enabled)
{
    g.setColour (blackAlpha (enabled ? 0x4c : 0x1f));
    // A pressed key casts a shorter shadow and its face moves 0.9 px down.
    g.fillRoundedRectangle (r.translated (0.0f, pressed ? 0.7f : 2.2f).expanded (0.4f), cornerSize + 0.5f);

    if (pressed)
        r = r.translated (0.0f, 0.9f);
    // A disabled key's colour is mixed halfway towards the disabled colour.
    if (! enabled)
        colour = colour.interpolatedWith (colours::keyDisabledMix, 0.5f);

    g.setGradientFill (vertical (colour.brighter (pressed ? 0.02f : 0.16f), r.getY(),
                                 colour.darker (pressed ? 0.05f : 0.22f), r.getBottom(), r.getX()));
    g.fillRoundedRectangle (r, cornerSize);

    const float red = colour.getFloatRed(), green = colour.getFloatGreen(), blue = colour.getFloatBlue();
    // A weighted brightness sets the highlight and outline strength. White gives 1 and counts as
    // light; pure blue gives √0.068 ≈ 0.26 and counts as dark.
    const bool light = std::sqrt (0.241f * red * red + 0.691f * green * green + 0.068f * blue * blue) > 0.5f;

    // The top highlight is faint on a pressed key, strong on a light key and weak on a dark one.
    g.setColour (whiteAlpha (pressed ? 0x1a : (light ? 217 : 51)));
    g.fillRoundedRectangle (r.getX() + 0.6f * cornerSize, r.getY() + 1.0f, r.getWidth() - 1.2f * cornerSize, 1.0f, 0.5f);

    g.setColour (blackAlpha (light ? 128 : 191));
    g.drawRoundedRectangle (r, cornerSize, 0.9f);
}
} // namespace theme
