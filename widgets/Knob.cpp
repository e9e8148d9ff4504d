/*
 * A rotary knob with a text line under it. The line shows the label at rest and the parameter's
 * value text while the pointer is over the slider or dragging it. The knob hears its slider's
 * mouse events to track hovering, and the slider's drag callbacks set the turning flag; each
 * change repaints, so the text switches at once. The inner slider replaces the stock drag with a
 * relative one. mouseDown records the pointer, startedDragging seeds an unsnapped proportion from
 * the current value, and each mouseDrag adds the movement scaled by the Shift state at that
 * moment.
 */
#include "widgets/Knob.h"

#include "widgets/Theme.h"

Knob::Knob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, const juce::String& newLabel,
            bool bipolar)
    : label (newLabel)
{
    constexpr float pi = juce::MathConstants<float>::pi;
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The arc runs from 1.25 pi to 2.75 pi, a sweep of 1.5 pi with its gap at the bottom; true
    // stops it at the ends instead of wrapping round.
    slider.setRotaryParameters (1.25f * pi, 2.75f * pi, true);
    // This sets the stock drag, which the inner slider still falls back to when its own drag is
    // not running.
    slider.setMouseDragSensitivity ((int) dragPixelsForFullRange);
    slider.getProperties().set ("bipolar", bipolar);

    // The text under the knob follows the value, and hovering swaps label and value.
    slider.onValueChange = [this] { repaint(); };
    slider.onDragStart = [this] { turning = true; repaint(); };
    slider.onDragEnd = [this] { turning = false; repaint(); };
    slider.addMouseListener (this, false);

    addAndMakeVisible (slider);
    attachTo (state, parameterId);
}

void Knob::FineDragSlider::mouseDown (const juce::MouseEvent& e)
{
    lastPosition = e.position;
    juce::Slider::mouseDown (e);
}

void Knob::FineDragSlider::startedDragging()
{
    dragging = true;
    // Seeding from the value, not from the pointer, keeps the knob from jumping when a drag
    // begins.
    proportion = valueToProportionOfLength (getValue());
}

void Knob::FineDragSlider::stoppedDragging()
{
    dragging = false;
}

void Knob::FineDragSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging || ! isEnabled())
    {
        juce::Slider::mouseDrag (e);
        return;
    }

    // Rightwards and upwards turn it up, as the stock rotary drag does.
    const double moved = (double) (e.position.x - lastPosition.x) + (double) (lastPosition.y - e.position.y);
    lastPosition = e.position;
    const double pixels = dragPixelsForFullRange * (e.mods.isShiftDown() ? fineDragFactor : 1.0);
    // The proportion stays unsnapped, so fine moves smaller than one interval still add up across
    // events.
    proportion = juce::jlimit (0.0, 1.0, proportion + moved / pixels);
    setValue (snapValue (proportionOfLengthToValue (proportion), juce::Slider::absoluteDrag), juce::sendNotificationSync);
}

Knob::~Knob()
{
    slider.removeMouseListener (this);
}

void Knob::attachTo (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId)
{
    // The old attachment is dropped first, so the slider is never tied to two parameters.
    attachment.reset();

    if (auto* parameter = state.getParameter (parameterId))
    {
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterId, slider);
        // Double-click (or Alt-click, Option-click on a Mac) puts the parameter back to where it starts.
        slider.setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()));
    }
    else
    {
        // The text functions of an earlier binding point into that parameter; an unbound knob
        // must not keep using them.
        slider.textFromValueFunction = nullptr;
        slider.valueFromTextFunction = nullptr;
        slider.setDoubleClickReturnValue (false, 0.0);
    }
    repaint();
}

void Knob::setOnDark (bool shouldBeOnDark)
{
    onDark = shouldBeOnDark;
    slider.getProperties().set ("onDark", shouldBeOnDark);
    slider.repaint();
    repaint();
}

void Knob::setLabel (const juce::String& newLabel)
{
    label = newLabel;
    repaint();
}

bool Knob::showsValue() const
{
    return hovered || turning || slider.isMouseOverOrDragging();
}

juce::String Knob::getShownText()
{
    return showsValue() ? slider.getTextFromValue (slider.getValue()) : label;
}

void Knob::resized()
{
    slider.setBounds (0, 0, getWidth(), getHeight() - labelHeight);
}

void Knob::paint (juce::Graphics& g)
{
    const bool value = showsValue();
    const auto colour = onDark ? juce::Colour (value ? 0xffffd21au : 0xffb9b9beu) : theme::colours::ink;
    g.setColour (colour.withAlpha (value ? 1.0f : 0.86f));
    g.setFont (theme::font (value ? 10.0f : 9.5f));

    // The text box is never taller than the knob itself.
    const int h = juce::jmin (labelHeight, getHeight());
    g.drawFittedText (getShownText(), 0, getHeight() - h - 1, getWidth(), h, juce::Justification::centred, 1, 0.8f);
}

void Knob::mouseEnter (const juce::MouseEvent& e)
{
    // Enter and exit also arrive for the knob's own area. Only the slider's events move the hover
    // flag, but both repaint.
    if (e.eventComponent == &slider)
        hovered = true;
    repaint();
}

void Knob::mouseExit (const juce::MouseEvent& e)
{
    if (e.eventComponent == &slider)
        hovered = false;
    repaint();
}
