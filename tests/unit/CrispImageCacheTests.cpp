/*
 * Checks that CrispImageCache, which draws through a cached picture, gives nearly the same pixels
 * as painting directly at several display scales, serves a repeated look without painting again,
 * keeps to the size it is built with, and starts over when the scale changes. Each case renders a
 * 30 by 24 picture with pictures::render, either with the painter called straight or with the
 * cache drawing it into the same rectangle, and compares the results pixel by pixel.
 */
#include "widgets/CrispImageCache.h"

#include "PictureTesting.h"

#include <gtest/gtest.h>

namespace
{
// Translucent layers with sub-pixel edges: what the cached parts of the widgets are made of.
void paintSample (juce::Graphics& g)
{
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillRoundedRectangle (3.3f, 4.9f, 20.0f, 14.0f, 3.5f);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xffe0d0a0), 2.5f, juce::Colour (0xff202024), 16.5f));
    g.fillEllipse (3.5f, 2.5f, 14.0f, 14.0f);
}

// Returns the largest absolute difference over the red, green, blue and alpha channels of any
// pixel, on a 0 to 255 scale; it walks a's size, so b must be at least as large, which holds here
// because both come from the same render size and scale.
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            largest = std::max ({ largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                  std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
        }
    return largest;
}
} // namespace

TEST (CrispImageCache, BlitLooksLikeTheDirectPaintAtEveryScale)
{
    const juce::Colour ground (0xff8090a0);
    for (const float scale : { 1.0f, 1.5f, 0.8f, 2.0f })
    {
        SCOPED_TRACE (scale);
        CrispImageCache cache;
        const auto direct = pictures::render (30, 24, scale, paintSample, ground);
        const auto cached = pictures::render (30, 24, scale, [&] (juce::Graphics& g)
        {
            cache.draw (g, { 2.0f, 1.5f, 24.0f, 20.0f }, 1, paintSample);
        }, ground);
        // Up to 4 steps out of 255 in any channel are allowed between the blit and the direct
        // paint.
        EXPECT_LE (largestDifference (direct, cached), 4);

        // The second paint is a blit of the same picture.
        const auto again = pictures::render (30, 24, scale, [&] (juce::Graphics& g)
        {
            // Same look key 1 at the same scale: this painter fails the test if called, so passing
            // proves the cached picture was reused, and the exact match below proves it is the
            // same picture.
            cache.draw (g, { 2.0f, 1.5f, 24.0f, 20.0f }, 1, [] (juce::Graphics&) { FAIL() << "painted twice"; });
        }, ground);
        EXPECT_EQ (largestDifference (cached, again), 0);
    }
}

TEST (CrispImageCache, StaysWithinItsSizeAndStartsOverWhenTheScaleChanges)
{
    // Built with 2; after three different looks at one scale the test expects no more than two
    // entries.
    CrispImageCache cache (2);
    int paints = 0;
    const auto drawAt = [&] (float scale, std::uint64_t look)
    {
        pictures::render (30, 24, scale, [&] (juce::Graphics& g)
        {
            cache.draw (g, { 2.0f, 1.5f, 24.0f, 20.0f }, look, [&] (juce::Graphics& pg) { ++paints; paintSample (pg); });
        });
    };

    drawAt (1.0f, 1);
    drawAt (1.0f, 2);
    // Look 1 is drawn again at the same scale, so it is a hit and the paint count stays at 2.
    drawAt (1.0f, 1);
    EXPECT_EQ (paints, 2);
    drawAt (1.0f, 3);
    EXPECT_LE (cache.size(), 2u);

    // At scale 2 only one entry remains and look 3 is painted again although it was cached at
    // scale 1, so a scale change drops every earlier entry.
    drawAt (2.0f, 3);
    EXPECT_EQ (cache.size(), 1u);
    EXPECT_EQ (paints, 4);
}
