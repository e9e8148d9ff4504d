/*
 * Creates the editor for the processor and keeps its window at the layout's aspect ratio, drawing
 * the panel at layout size and scaling it with a transform. The scale kept as "uiScale" in the
 * parameter state is read when the editor opens, clamped, and written back on every resize. Both
 * the constrainer and parentHierarchyChanged cap the size at the largest scale that fits the
 * display the window is on.
 */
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
    // Numbers are used as they are; a string is used only if it is non-empty and made only of
    // number characters, so "1.25" gives 1.25 while "big" keeps the default.
    if (stored.isDouble() || stored.isInt() || stored.isInt64())
        scale = (double) stored;
    else if (const auto text = stored.toString().trim(); stored.isString() && text.isNotEmpty()
                                                        && text.containsOnly ("0123456789.-+eE"))
        scale = text.getDoubleValue();
    // NaN or infinity falls back to the default; any other value is clamped, so 5.0 becomes
    // maximumScale.
    return std::isfinite (scale) ? juce::jlimit (minimumScale, maximumScale, scale) : defaultScale;
}

double ZumbrelEditor::largestScaleFor (juce::Rectangle<int> displayArea, juce::Point<int> windowFrame)
{
    // The window's frame is taken off the display area before dividing. With a 1920 by 1080 area,
    // a frame of (0, 30) and a 1000 by 700 layout, this gives min(1.92, 1.5), which is 1.5.
    const double byWidth = (double) (displayArea.getWidth() - windowFrame.x) / (double) layout::width;
    const double byHeight = (double) (displayArea.getHeight() - windowFrame.y) / (double) layout::height;
    return juce::jlimit (minimumScale, maximumScale, std::min (byWidth, byHeight));
}

std::optional<double> ZumbrelEditor::largestScaleOnDisplay() const
{
    // Without a native peer or a top-level window there is no display to measure, so nullopt lets
    // each caller keep its own limit.
    auto* peer = getPeer();
    auto* window = getTopLevelComponent();
    if (peer == nullptr || window == nullptr)
        return std::nullopt;

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window->getScreenBounds());
    if (display == nullptr || display->userArea.isEmpty())
        return std::nullopt;

    juce::BorderSize<int> frame;
    if (const auto known = peer->getFrameSizeIfPresent())
        frame = *known;
    // The size the window adds around the editor (title bars and other components) plus the native
    // frame, when the peer knows it.
    const juce::Point<int> windowFrame (window->getWidth() - getWidth() + frame.getLeftAndRight(),
                                        window->getHeight() - getHeight() + frame.getTopAndBottom());
    return largestScaleFor (display->userArea, windowFrame);
}

void ZumbrelEditor::DisplayConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                                                     const juce::Rectangle<int>& limits, bool top, bool left, bool bottom,
                                                     bool right)
{
    // Recomputed on every resize step, so dragging the window to another display changes the
    // maximum; with no known display the limit is maximumScale.
    const double largest = editor.largestScaleOnDisplay().value_or (maximumScale);
    setMaximumSize ((int) std::floor (layout::width * largest), (int) std::floor (layout::height * largest));
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previous, limits, top, left, bottom, right);
}

ZumbrelEditor::ZumbrelEditor (ZumbrelProcessor& p)
    : juce::AudioProcessorEditor (p), zumbrel (p), panel (p)
{
    addAndMakeVisible (panel);

    const double aspect = (double) layout::width / (double) layout::height;
    // Fixed pixel limits together with the aspect ratio; checkBounds can lower the maximum further
    // to fit the display.
    constrainer.setSizeLimits (770, 536, 2100, 1461);
    constrainer.setFixedAspectRatio (aspect);
    setResizable (true, false);
    setConstrainer (&constrainer);

    resizer = std::make_unique<juce::ResizableCornerComponent> (this, &constrainer);
    resizer->setLookAndFeel (&lookAndFeel);
    resizer->setMouseCursor (juce::MouseCursor::BottomRightCornerResizeCursor);
    addAndMakeVisible (*resizer);

    const double scale = openingScale (zumbrel.parameters.state.getProperty ("uiScale"));
    // setSize resizes the editor, and resized then writes the scale back into "uiScale".
    setSize (juce::roundToInt (layout::width * scale), juce::roundToInt (layout::height * scale));
}

// A kept scale from a larger display shrinks to this one as soon as the window is on it, so the
// window never opens reaching off the screen.
void ZumbrelEditor::parentHierarchyChanged()
{
    fitDisplay();
}

void ZumbrelEditor::fitDisplay()
{
    const auto largest = largestScaleOnDisplay();
    // Only shrinks: a window that already fits, or one on an unknown display, is left as it is.
    if (! largest.has_value() || getWidth() <= (int) std::floor (layout::width * *largest))
        return;
    setSize ((int) std::floor (layout::width * *largest), (int) std::floor (layout::height * *largest));
}

ZumbrelEditor::~ZumbrelEditor()
{
    // Members are destroyed after this body runs, so the resizer is detached from the
    // look-and-feel while both still exist.
    resizer->setLookAndFeel (nullptr);
}

void ZumbrelEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xfff3f2ee));
}

void ZumbrelEditor::resized()
{
    // The scale comes from the width alone; the fixed aspect ratio keeps the height in step.
    const float scale = (float) getWidth() / (float) layout::width;
    // The panel is laid out at full layout size and drawn through the transform, so its children
    // keep layout coordinates at any window size.
    panel.setTransform (juce::AffineTransform::scale (scale));
    panel.setBounds (0, 0, layout::width, layout::height);
    if (resizer != nullptr)
        resizer->setBounds (getWidth() - resizerSize, getHeight() - resizerSize, resizerSize, resizerSize);
    // Stored as a double for openingScale to read back; once the state has been through XML it
    // returns as text, which openingScale parses.
    zumbrel.parameters.state.setProperty ("uiScale", (double) scale, nullptr);
}
