/*
 * Paints the whole GENERATE key itself: a themed key body, then a brushed plate inset 4 px, a die
 * showing five pips and the label. The plate, the die and the label all move down 0.9 px while the
 * key is held down.
 */
#include "widgets/GenerateButton.h"

#include "widgets/Theme.h"

GenerateButton::GenerateButton() : juce::Button ("GENERATE")
{
}

void GenerateButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const juce::Rectangle<float> key (1.0f, 1.0f, (float) getWidth() - 2.0f, (float) getHeight() - 5.0f);
    theme::drawKey (g, key, 9.0f, juce::Colour (highlighted ? 0xff2a2a2eu : 0xff1c1c1fu), down, isEnabled());

    // The plate and everything on it sink with the key.
    const float sink = down ? 0.9f : 0.0f;
    const auto plate = key.reduced (4.0f).translated (0.0f, sink);
    juce::Path plateShape;
    plateShape.addRoundedRectangle (plate, 6.0f);
    theme::fillBrushedMetal (g, plateShape, plate, true);
    g.setColour (juce::Colour (0x99000000));
    g.strokePath (plateShape, juce::PathStrokeType (0.8f));

    // The die: a rounded square with the five of a die.
    const auto accent = juce::Colour (0xffffd21a);
    // The die is centred 36% of the key's height below the plate's top. Because plate already
    // carries the sink, the die sinks with it.
    const auto die = juce::Rectangle<float> (24.0f, 24.0f).withCentre ({ key.getCentreX(), plate.getY() + 0.36f * key.getHeight() });
    g.setColour (accent);
    g.drawRoundedRectangle (die.reduced (0.75f), 5.28f, 1.4f);
    // Pip centres in the 24 px die: the middle at 12 and four corners at 6.72 and 17.28, which are
    // 28% and 72% of its side.
    const float pips[][2] = { { 12.0f, 12.0f }, { 6.72f, 6.72f }, { 17.28f, 17.28f }, { 17.28f, 6.72f }, { 6.72f, 17.28f } };
    for (const auto& pip : pips)
        g.fillEllipse (juce::Rectangle<float> (3.6f, 3.6f).withCentre ({ die.getX() + pip[0], die.getY() + pip[1] }));

    g.setColour (juce::Colour (0xfff6f5f1));
    g.setFont (theme::font (13.0f));
    // The label fills a band from 58% to 90% of the key's height, shifted down by the sink.
    const float top = key.getY() + sink + 0.58f * key.getHeight();
    g.drawText (getButtonText(), juce::Rectangle<float> (key.getX(), top, key.getWidth(), 0.32f * key.getHeight()),
                juce::Justification::centred, false);
}
