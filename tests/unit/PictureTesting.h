#pragma once

// Headless pictures for widget tests: paint a component or a drawing function into an image at a
// display scale, keep it as a PNG under build/test-artefacts/pictures for a person to look at,
// and read colours back in design coordinates (the image is `scale` times larger).

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace pictures
{
inline juce::File folder()
{
    return juce::File (ZUMBREL_TEST_ARTEFACTS_DIR).getChildFile ("pictures");
}

// Paints into a width x height design area; the image is width * scale by height * scale pixels.
// The ground is filled with `background` first (transparent by default).
inline juce::Image render (int width, int height, float scale, const std::function<void (juce::Graphics&)>& paint,
                           juce::Colour background = juce::Colours::transparentBlack)
{
    juce::Image image (juce::Image::ARGB, std::max (1, juce::roundToInt ((float) width * scale)),
                       std::max (1, juce::roundToInt ((float) height * scale)), true);
    juce::Graphics g (image);
    g.fillAll (background);
    g.addTransform (juce::AffineTransform::scale (scale));
    paint (g);
    return image;
}

// The component as it paints itself, children included, at the given scale, over `background`.
inline juce::Image render (juce::Component& component, float scale,
                           juce::Colour background = juce::Colours::transparentBlack)
{
    return render (component.getWidth(), component.getHeight(), scale,
                   [&component] (juce::Graphics& g) { component.paintEntireComponent (g, true); }, background);
}

// Writes the picture whole as pictures/<name>.png and returns the file.
inline juce::File save (const juce::Image& image, const juce::String& name)
{
    const auto target = folder().getChildFile (name + ".png");
    target.getParentDirectory().createDirectory();
    juce::TemporaryFile temporary (target);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
            return {};
    }
    return temporary.overwriteTargetFileWithTemporary() ? target : juce::File();
}

// The colour of the pixel under the design point (x, y).
inline juce::Colour pixel (const juce::Image& image, float x, float y, float scale = 1.0f)
{
    return image.getPixelAt (juce::jlimit (0, image.getWidth() - 1, (int) std::floor (x * scale)),
                             juce::jlimit (0, image.getHeight() - 1, (int) std::floor (y * scale)));
}

// The mean colour (channels and alpha, each averaged) of the pixels inside a design rectangle.
inline juce::Colour averageColour (const juce::Image& image, juce::Rectangle<float> area, float scale = 1.0f)
{
    const auto pixels = (area * scale).getSmallestIntegerContainer().getIntersection (image.getBounds());
    double sum[4] = {};
    for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
        for (int x = pixels.getX(); x < pixels.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            sum[0] += c.getAlpha(), sum[1] += c.getRed(), sum[2] += c.getGreen(), sum[3] += c.getBlue();
        }
    const double n = std::max (1, pixels.getWidth() * pixels.getHeight());
    const auto channel = [n] (double s) { return (juce::uint8) juce::roundToInt (s / n); };
    return juce::Colour (channel (sum[1]), channel (sum[2]), channel (sum[3]), channel (sum[0]));
}

// The largest difference of one channel (alpha included) between two colours.
inline int colourDistance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getAlpha() - b.getAlpha()), std::abs (a.getRed() - b.getRed()),
                       std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()) });
}

// For EXPECT_TRUE: both colours within `tolerance` on every channel; failures print them in hex.
inline ::testing::AssertionResult coloursNear (juce::Colour actual, juce::Colour expected, int tolerance)
{
    if (colourDistance (actual, expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << actual.toDisplayString (true) << " is not within "
                                         << tolerance << " of " << expected.toDisplayString (true);
}
} // namespace pictures
