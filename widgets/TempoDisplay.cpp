#include "widgets/TempoDisplay.h"

#include "engine/plugin/ZumbrelProcessor.h"
#include "widgets/Theme.h"

#include <cmath>

TempoDisplay::TempoDisplay (ZumbrelProcessor& p) : processor (p)
{
    refresh();
}

TempoDisplay::~TempoDisplay()
{
    endGesture();
}

juce::RangedAudioParameter* TempoDisplay::tempoParameter() const
{
    return processor.parameters.getParameter ("tempo");
}

void TempoDisplay::refresh()
{
    const float host = processor.hostTempo.load();
    const bool nowHost = host > 0.0f;
    float value = host;
    if (! nowHost)
        if (auto* raw = processor.parameters.getRawParameterValue ("tempo"))
            value = raw->load();

    if (nowHost == hostTempo && std::abs (value - shownValue) <= 0.01f)
        return;

    hostTempo = nowHost;
    shownValue = value;
    setTooltip (hostTempo ? "The host's tempo" : "Drag up/down to set the tempo (used when there's no host tempo)");
    setMouseCursor (hostTempo ? juce::MouseCursor::NormalCursor : juce::MouseCursor::UpDownResizeCursor);
    repaint();
}

juce::String TempoDisplay::getValueText() const
{
    return juce::String (shownValue, 1);
}

juce::String TempoDisplay::getUnitText() const
{
    return hostTempo ? "HOST" : "BPM";
}

float TempoDisplay::draggedTempo (float start, int dy, bool fine)
{
    const double raw = (double) start - (double) dy * (fine ? 0.02 : 0.25);
    // std::round goes half away from zero, which is the rounding the read-out promises.
    const double tenths = std::round (raw * 10.0) / 10.0;
    return (float) juce::jlimit ((double) minTempo, (double) maxTempo, tenths);
}

void TempoDisplay::mouseDown (const juce::MouseEvent&)
{
    if (hostTempo)
        return;
    auto* parameter = tempoParameter();
    if (parameter == nullptr)
        return;

    dragStartValue = parameter->convertFrom0to1 (parameter->getValue());
    endGesture();
    parameter->beginChangeGesture();
    gestureRunning = true;
}

void TempoDisplay::mouseDrag (const juce::MouseEvent& e)
{
    if (hostTempo || ! gestureRunning)
        return;
    auto* parameter = tempoParameter();
    if (parameter == nullptr)
        return;

    const float value = draggedTempo (dragStartValue, e.getDistanceFromDragStartY(), e.mods.isShiftDown());
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    refresh();
}

void TempoDisplay::mouseUp (const juce::MouseEvent&)
{
    endGesture();
}

// A gesture begun in our own tempo is ended even if the host took over the tempo meanwhile, so the
// host never sees a gesture left open.
void TempoDisplay::endGesture()
{
    if (! gestureRunning)
        return;
    gestureRunning = false;
    if (auto* parameter = tempoParameter())
        parameter->endChangeGesture();
}

void TempoDisplay::paint (juce::Graphics& g)
{
    const juce::Rectangle<float> display (1.0f, 1.5f, (float) getWidth() - 2.0f, (float) getHeight() - 3.0f);
    theme::drawDisplay (g, display);

    g.setColour (juce::Colour (0xffffd21a));
    g.setFont (theme::font (16.0f));
    g.drawText (getValueText(), juce::Rectangle<float> (1.0f, 2.5f, display.getWidth() - 34.0f, display.getHeight()),
                juce::Justification::centredRight, false);

    g.setColour (juce::Colour (0xff8a8a8f));
    g.setFont (theme::font (9.0f));
    g.drawText (getUnitText(), juce::Rectangle<float> (display.getWidth() - 31.0f, 2.5f, 32.0f, display.getHeight()),
                juce::Justification::centredLeft, false);
}
