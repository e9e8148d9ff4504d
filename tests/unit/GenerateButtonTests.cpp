// GenerateButton: the dark key with its die, up, under the mouse and pressed.

#include "WidgetTesting.h"

#include "widgets/GenerateButton.h"

#include <gtest/gtest.h>

TEST (GenerateButton, ADarkKeyWithAYellowDieAndItsName)
{
    GenerateButton button;
    button.setSize (90, 84);
    EXPECT_EQ (button.getButtonText(), "GENERATE");

    struct Look { const char* name; bool over; bool down; };
    const Look looks[] = { { "generate-up", false, false }, { "generate-over", true, false }, { "generate-down", true, true } };
    for (const auto& look : looks)
    {
        SCOPED_TRACE (look.name);
        button.setState (look.down ? juce::Button::buttonDown : look.over ? juce::Button::buttonOver : juce::Button::buttonNormal);
        const auto image = widgettest::pictureOnMetal (look.name, button, false);

        // Key (1, 1, 88, 79); plate 4 inside it; the die centred at plate top + 0.36 of the key's height.
        const float sink = look.down ? 0.9f : 0.0f;
        const juce::Point<float> die (45.0f, 5.0f + sink + 0.36f * 79.0f);
        EXPECT_TRUE (pictures::coloursNear (pictures::pixel (image, die.x, die.y), juce::Colour (0xffffd21a), 40))
            << "the middle pip";
        EXPECT_LT (pictures::pixel (image, die.x + 3.0f, die.y).getBrightness(), 0.35f) << "between pips: dark metal";
        EXPECT_TRUE (pictures::coloursNear (pictures::pixel (image, die.x - 11.25f, die.y), juce::Colour (0xffffd21a), 60))
            << "the die's outline";

        // The name in paper white on the band from 0.58 to 0.90 of the key.
        const juce::Rectangle<float> band (10.0f, 1.0f + sink + 0.58f * 79.0f, 70.0f, 0.32f * 79.0f);
        float brightest = 0.0f;
        for (float y = band.getY(); y < band.getBottom(); y += 1.0f)
            for (float x = band.getX(); x < band.getRight(); x += 1.0f)
                brightest = std::max (brightest, pictures::pixel (image, x, y).getPerceivedBrightness());
        EXPECT_GT (brightest, 0.9f);
    }
}
