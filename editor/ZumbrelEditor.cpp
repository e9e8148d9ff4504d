#include "editor/ZumbrelEditor.h"

#include "editor/PanelLayout.h"
#include "engine/plugin/ZumbrelProcessor.h"

#include <cmath>

// The processor makes its editor here, so that the engine's own sources never see the editor.
juce::AudioProcessorEditor* ZumbrelProcessor::createEditor()
{
    return new ZumbrelEditor (*this);
}

double ZumbrelEditor::openingScale (const juce::var& stored)
{
    // A state read back from its XML document holds the scale as text.
    double scale = defaultScale;
    if (stored.isDouble() || stored.isInt() || stored.isInt64())
        scale = (double) stored;
    else if (const auto text = stored.toString().trim(); stored.isString() && text.isNotEmpty()
                                                        && text.containsOnly ("0123456789.-+eE"))
        scale = text.getDoubleValue();
    return std::isfinite (scale) ? juce::jlimit (minimumScale, maximumScale, scale) : defaultScale;
}

ZumbrelEditor::ZumbrelEditor (ZumbrelProcessor& p)
    : juce::AudioProcessorEditor (p), zumbrel (p), panel (p)
{
    addAndMakeVisible (panel);

    const double aspect = (double) layout::width / (double) layout::height;
    constrainer.setSizeLimits (770, 536, 2100, 1461);
    constrainer.setFixedAspectRatio (aspect);
    setResizable (true, false);
    setConstrainer (&constrainer);

    resizer = std::make_unique<juce::ResizableCornerComponent> (this, &constrainer);
    resizer->setLookAndFeel (&lookAndFeel);
    resizer->setMouseCursor (juce::MouseCursor::BottomRightCornerResizeCursor);
    addAndMakeVisible (*resizer);

    const double scale = openingScale (zumbrel.parameters.state.getProperty ("uiScale"));
    setSize (juce::roundToInt (layout::width * scale), juce::roundToInt (layout::height * scale));
}

ZumbrelEditor::~ZumbrelEditor()
{
    resizer->setLookAndFeel (nullptr);
}

void ZumbrelEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xfff3f2ee));
}

void ZumbrelEditor::resized()
{
    const float scale = (float) getWidth() / (float) layout::width;
    panel.setTransform (juce::AffineTransform::scale (scale));
    panel.setBounds (0, 0, layout::width, layout::height);
    if (resizer != nullptr)
        resizer->setBounds (getWidth() - resizerSize, getHeight() - resizerSize, resizerSize, resizerSize);
    zumbrel.parameters.state.setProperty ("uiScale", (double) scale, nullptr);
}
