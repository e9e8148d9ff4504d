#include "widgets/LengthControl.h"

#include "engine/plugin/ZumbrelProcessor.h"
#include "widgets/Theme.h"

namespace
{
constexpr float buttonZone = 22.0f;
constexpr int pixelsPerStep = 6;
}

LengthControl::LengthControl (ZumbrelProcessor& p, int laneIndex)
    : processor (p), lane (juce::jlimit (0, zb::numSounds - 1, laneIndex))
{
    setTooltip (tooltipText);
}

int LengthControl::currentLength() const noexcept
{
    const auto& pattern = processor.patterns().slots()[(size_t) juce::jlimit (0, zb::numSlots - 1, processor.patterns().editSlot())];
    return juce::jlimit (1, zb::maxSteps, (int) pattern.lanes[(size_t) lane].length);
}

void LengthControl::setLength (int length)
{
    const int slot = juce::jlimit (0, zb::numSlots - 1, processor.patterns().editSlot());
    auto pattern = processor.patterns().slots()[(size_t) slot];
    pattern.lanes[(size_t) lane].length = juce::jlimit (1, zb::maxSteps, length);
    processor.setSlot (slot, pattern, true);   // an unchanged pattern records nothing
}

void LengthControl::mouseDown (const juce::MouseEvent& e)
{
    const int len = currentLength();
    if (e.position.x < buttonZone)
        setLength (len - 1);
    else if (e.position.x > (float) getWidth() - buttonZone)
        setLength (len + 1);

    dragStartLength = currentLength();
}

void LengthControl::mouseDrag (const juce::MouseEvent& e)
{
    const int rise = juce::roundToInt (e.mouseDownPosition.y - e.position.y);
    const int length = juce::jlimit (1, zb::maxSteps, dragStartLength + rise / pixelsPerStep);
    if (length != currentLength())
        setLength (length);
}

void LengthControl::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    wheelAccumulator += wheel.deltaY * 8.0f;
    if (std::abs (wheelAccumulator) < 1.0f)
        return;

    const int steps = (int) wheelAccumulator;
    wheelAccumulator -= (float) steps;
    setLength (currentLength() + steps);
}

void LengthControl::paint (juce::Graphics& g)
{
    const juce::Rectangle<float> display (1.0f, 1.5f, (float) getWidth() - 2.0f, (float) getHeight() - 3.0f);
    theme::drawDisplay (g, display);

    g.setColour (juce::Colour (0xff8a8a8f));
    g.setFont (theme::font (12.0f));
    g.drawText ("-", juce::Rectangle<float> (1.0f, 2.5f, 22.0f, display.getHeight()), juce::Justification::centred, false);
    g.drawText ("+", juce::Rectangle<float> (display.getWidth() - 21.0f, 2.5f, 22.0f, display.getHeight()),
                juce::Justification::centred, false);

    const int len = currentLength();
    g.setColour (len == 16 || len == 32 ? juce::Colour (0xfff6f5f1) : juce::Colour (0xffffd21a));
    g.setFont (theme::font (11.5f));
    g.drawText (juce::String (len), juce::Rectangle<float> (1.0f, 2.5f, display.getWidth(), display.getHeight()),
                juce::Justification::centred, false);
}
