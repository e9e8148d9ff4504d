#include "widgets/CrispImageCache.h"

#include <cmath>

namespace
{
// Sub-pixel offsets kept to 1/256 of a physical pixel, so that rounding noise in the positions
// does not make new pictures of the same thing.
float quantised (float offset)
{
    return std::round (offset * 256.0f) / 256.0f;
}
} // namespace

void CrispImageCache::draw (juce::Graphics& g, juce::Rectangle<float> area, std::uint64_t look,
                            const std::function<void (juce::Graphics&)>& paint, juce::Point<float> origin)
{
    if (area.isEmpty())
        return;

    const float s = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (s <= 0.0f)
        return;
    if (s != scale)
    {
        pictures.clear();
        scale = s;
    }

    const auto onGrid = area + origin;
    const float px = std::floor (onGrid.getX() * s), py = std::floor (onGrid.getY() * s);
    const float fx = quantised (onGrid.getX() * s - px), fy = quantised (onGrid.getY() * s - py);
    const Key key { look, area.getWidth(), area.getHeight(), fx, fy };

    auto found = pictures.find (key);
    if (found == pictures.end())
    {
        if (pictures.size() >= capacity)
            pictures.clear();

        const int w = (int) std::ceil (fx + area.getWidth() * s);
        const int h = (int) std::ceil (fy + area.getHeight() * s);
        juce::Image picture (juce::Image::ARGB, std::max (1, w), std::max (1, h), true);
        {
            juce::Graphics pg (picture);
            pg.addTransform (juce::AffineTransform::translation (-area.getX(), -area.getY())
                                 .scaled (s)
                                 .translated (fx, fy));
            paint (pg);
        }
        found = pictures.emplace (key, std::move (picture)).first;
    }

    // The transform back to g's space is a whole-pixel translation; low quality makes the renderer
    // round it to the nearest pixel rather than interpolate when the context's own origin is off the
    // pixel grid.
    juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (found->second, juce::AffineTransform::scale (1.0f / s).translated (px / s - origin.x, py / s - origin.y));
}

juce::Point<float> CrispImageCache::originOnGrid (const juce::Component& component)
{
    juce::Point<int> origin;
    for (auto* c = &component; c->getParentComponent() != nullptr && ! c->isTransformed(); c = c->getParentComponent())
        origin += c->getPosition();
    return origin.toFloat();
}
