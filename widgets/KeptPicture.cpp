#include "widgets/KeptPicture.h"

#include "widgets/CrispImageCache.h"

#include <cmath>

KeptPicture::KeptPicture (juce::Component& c) : owner (c) {}

bool KeptPicture::invalidateAll()
{
    invalid = owner.getLocalBounds();
    return true;
}

bool KeptPicture::invalidate (const juce::Rectangle<int>& area)
{
    invalid.add (area.getIntersection (owner.getLocalBounds()));
    return true;
}

void KeptPicture::releaseResources()
{
    picture = {};
}

void KeptPicture::paint (juce::Graphics& g)
{
    const float s = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (s <= 0.0f || owner.getWidth() <= 0 || owner.getHeight() <= 0)
        return;

    // The owner's origin in physical pixels of the nearest ancestor that starts on a whole pixel.
    const auto origin = CrispImageCache::originOnGrid (owner);
    const float px = std::floor (origin.x * s), py = std::floor (origin.y * s);
    const juce::Point<float> sub { origin.x * s - px, origin.y * s - py };
    const int w = (int) std::ceil (sub.x + (float) owner.getWidth() * s);
    const int h = (int) std::ceil (sub.y + (float) owner.getHeight() * s);

    if (picture.isNull() || picture.getWidth() != w || picture.getHeight() != h || s != scale || sub != offset)
    {
        picture = juce::Image (juce::Image::ARGB, w, h, true);
        scale = s;
        offset = sub;
        invalid = owner.getLocalBounds();
    }

    if (! invalid.isEmpty())
    {
        // Whole physical pixels, cleared and painted again: a clip on pixel edges leaves no half
        // covered pixel to be blended twice.
        juce::RectangleList<int> pixels;
        for (const auto& area : invalid)
            pixels.add ((area.toFloat() * s).translated (sub.x, sub.y).getSmallestIntegerContainer());
        invalid.clear();

        juce::Graphics pg (picture);
        pg.reduceClipRegion (pixels);
        pg.getInternalContext().setFill (juce::Colours::transparentBlack);
        pg.getInternalContext().fillRect (picture.getBounds(), true);
        pg.getInternalContext().setFill (juce::Colours::black);
        pg.addTransform (juce::AffineTransform::scale (s).translated (sub.x, sub.y));
        owner.paintEntireComponent (pg, true);
    }

    // A whole-pixel translation back into g; low quality rounds instead of interpolating.
    juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (owner.getAlpha());
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (picture, juce::AffineTransform::scale (1.0f / s).translated (px / s - origin.x, py / s - origin.y));
}
