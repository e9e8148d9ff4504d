// Draws the Quaverline maker's logo, the picture committed as resources/QuaverlineLogo.png.
//
//   zumbrel-draw-logo resources/QuaverlineLogo.png
//
// The mark is the envelope of a drum hit: seven rounded bars, a short attack, one tall peak and a
// decaying tail, mirrored about the middle line like a waveform. Everything stays inside a circle
// of radius 195 around the centre, because the wordmark puts the logo inside a round badge and the
// knobs put it on a round cap. Ink is near-black on white so that the cut-outs can recolour it.

#include <juce_graphics/juce_graphics.h>

#include <cstdio>

namespace
{
constexpr int logoSize = 512;

juce::Image drawLogo()
{
    juce::Image image (juce::Image::ARGB, logoSize, logoSize, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);

    // Total heights of the bars from left to right, in pixels.
    const float heights[] = { 170.0f, 330.0f, 270.0f, 205.0f, 150.0f, 100.0f, 64.0f };
    constexpr int barCount = (int) (sizeof (heights) / sizeof (heights[0]));
    constexpr float barWidth = 36.0f;
    constexpr float pitch = 52.0f;
    const float centre = logoSize * 0.5f;
    const float firstX = centre - pitch * (barCount - 1) * 0.5f;

    g.setColour (juce::Colour (0xff111113));
    for (int i = 0; i < barCount; ++i)
    {
        const float x = firstX + pitch * (float) i;
        g.fillRoundedRectangle (x - barWidth * 0.5f, centre - heights[i] * 0.5f, barWidth, heights[i], barWidth * 0.5f);
    }
    return image;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: zumbrel-draw-logo OUTPUT.png\n");
        return 2;
    }

    const juce::File target = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    juce::TemporaryFile temporary (target);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (drawLogo(), out))
        {
            std::fprintf (stderr, "cannot write %s\n", argv[1]);
            return 1;
        }
    }
    if (! temporary.overwriteTargetFileWithTemporary())
    {
        std::fprintf (stderr, "cannot replace %s\n", argv[1]);
        return 1;
    }
    return 0;
}
