/*
 * Keeps a panel's costly still drawing in an image painted at the display's physical pixel scale.
 * draw repaints that image through the given callback only when there is none yet or the size or
 * scale changed, then blits it scaled back to logical units. paintDarkPanel is a static ground the
 * callback can use.
 */
#include "widgets/PanelBackground.h"

#include "widgets/Theme.h"

#include <cmath>

void PanelBackground::draw (juce::Graphics& g, int width, int height, const std::function<void (juce::Graphics&)>& paint)
{
    // The scale comes from the context, so a 2x display gets a 2x picture; the 0.25 floor keeps a
    // zero factor from giving a zero-sized image and a division by zero in the blit.
    const float s = std::max (0.25f, g.getInternalContext().getPhysicalPixelScaleFactor());
    if (! picture.isValid() || width != pictureWidth || height != pictureHeight || std::abs (s - pictureScale) > 0.01f)
    {
        pictureScale = s;
        pictureWidth = width;
        pictureHeight = height;
        // Rounded physical pixels, each at least 1: a 300 x 200 panel at scale 1.5 becomes a 450 x
        // 300 image, and a zero-sized panel still gets a valid one.
        picture = juce::Image (juce::Image::ARGB, std::max (1, juce::roundToInt ((float) width * s)),
                               std::max (1, juce::roundToInt ((float) height * s)), true);
        juce::Graphics pg (picture);
        pg.addTransform (juce::AffineTransform::scale (s));
        paint (pg);
    }

    if (g.getClipBounds().isEmpty())
        return;
    juce::Graphics::ScopedSaveState saved (g);
    // Undoes the paint scale so the picture's pixels land one to one on the device: at 1.5 a
    // 450-pixel-wide picture covers 300 logical units.
    g.addTransform (juce::AffineTransform::scale (1.0f / pictureScale));
    g.drawImageAt (picture, 0, 0);
}

void PanelBackground::paintDarkPanel (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    g.fillAll (juce::Colour (0xff1a1a1d));
    juce::Path outline;
    outline.addRoundedRectangle (bounds, 10.0f);
    theme::fillBrushedMetal (g, outline, bounds, true);
    g.setColour (juce::Colour (0x0dffffff));
    g.fillRoundedRectangle (bounds, 10.0f);
}
