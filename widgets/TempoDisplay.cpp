/*
 * Shows the tempo and edits the machine's own tempo. refresh picks the host's tempo when there is
 * one, otherwise the tempo parameter, and caches the value and its source so it only repaints on a
 * change. Drags, wheel notches and typed text go through the static converters, which round to a
 * tenth and clamp to minTempo..maxTempo; setOwnTempo then writes the parameter and refreshes.
 * Every write sits inside beginChangeGesture and endChangeGesture. A drag holds one gesture from
 * mouseDown to mouseUp, while a wheel notch or a typed value opens and closes its own unless a
 * drag gesture is already open.
 */
#include "widgets/TempoDisplay.h"

#include "widgets/Theme.h"

#include <cmath>

namespace
{
const juce::Colour figureYellow { 0xffffd21a };
const juce::Colour glass { 0xff0c0c0e };

float withinRange (double bpm)
{
    // std::round goes half away from zero, which is the rounding the read-out promises.
    const double tenths = std::round (bpm * 10.0) / 10.0;
    return (float) juce::jlimit ((double) TempoDisplay::minTempo, (double) TempoDisplay::maxTempo, tenths);
}

juce::Rectangle<float> displayArea (const juce::Component& c)
{
    // Insets the glass 1 px at the sides and 1.5 px at the top and bottom, which leaves room for
    // the 0.5 px lip that drawDisplay paints around it, shifted 1 px down and 0.8 px up.
    return { 1.0f, 1.5f, (float) c.getWidth() - 2.0f, (float) c.getHeight() - 3.0f };
}
} // namespace

TempoDisplay::TempoDisplay (const TransportView& t) : transport (t)
{
    // Because shownValue starts at -1, this first call always sets the value, tooltip and cursor.
    refresh();
}

TempoDisplay::~TempoDisplay()
{
    // Closes a drag gesture that is still open when the component is destroyed mid-drag.
    endGesture();
}

float TempoDisplay::ownTempo() const
{
    auto* parameter = transport.tempoParameter();
    // Without a parameter this returns the value already shown, so refresh sees no change and
    // leaves the display alone.
    return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : shownValue;
}

void TempoDisplay::setOwnTempo (float bpm)
{
    if (auto* parameter = transport.tempoParameter())
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (bpm));
    // Refreshing after the write updates shownValue, so the figure follows each drag step.
    refresh();
}

void TempoDisplay::refresh()
{
    const float host = transport.hostTempo();
    // A host tempo of zero or below counts as no host tempo.
    const bool nowHost = host > 0.0f;
    const float value = nowHost ? host : ownTempo();

    if (nowHost && typingField != nullptr)
        finishTyping (false);   // the host took the tempo over

    // A change of 0.01 BPM or less from the same source is ignored, so a parameter reading 120.004
    // while 120.0 is shown causes no repaint.
    if (nowHost == hostTempo && std::abs (value - shownValue) <= 0.01f)
        return;

    hostTempo = nowHost;
    shownValue = value;
    setTooltip (hostTempo ? "The host's tempo"
                          : "Drag up/down or scroll to set the tempo (Shift: finer), double-click to type it "
                            "(used when there's no host tempo)");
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
    // Down is positive, so dragging up raises the tempo. From 120, a drag 8 px up (dy -8) gives
    // 122.0; with Shift, 8 px down gives 119.84, rounded to 119.8.
    return withinRange ((double) start - (double) dy * (fine ? 0.02 : 0.25));
}

float TempoDisplay::scrolledTempo (float start, int notches, bool fine)
{
    // From 120, three notches give 123.0, or 120.3 with Shift; results past the range stop at 60
    // or 200.
    return withinRange ((double) start + (double) notches * (fine ? 0.1 : 1.0));
}

std::optional<float> TempoDisplay::typedTempo (const juce::String& text)
{
    const auto trimmed = text.trim().replaceCharacter (',', '.');
    // After commas become points, only digits with at most one point and at least one digit pass.
    // So " 98,5 " gives 98.5 and "300" gives 200, while "." and "1.2.3" give nothing.
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.") || trimmed.indexOfChar ('.') != trimmed.lastIndexOfChar ('.')
        || ! trimmed.containsAnyOf ("0123456789"))
        return std::nullopt;
    return withinRange (trimmed.getDoubleValue());
}

void TempoDisplay::mouseDown (const juce::MouseEvent&)
{
    if (hostTempo)
        return;
    auto* parameter = transport.tempoParameter();
    if (parameter == nullptr)
        return;

    // The start value is kept so each drag position is measured from the press, not added to the
    // last step.
    dragStartValue = ownTempo();
    // Closes any gesture still open, so at most one is open at a time.
    endGesture();
    parameter->beginChangeGesture();
    gestureRunning = true;
}

void TempoDisplay::mouseDrag (const juce::MouseEvent& e)
{
    if (hostTempo || ! gestureRunning)
        return;
    setOwnTempo (draggedTempo (dragStartValue, e.getDistanceFromDragStartY(), e.mods.isShiftDown()));
}

void TempoDisplay::mouseUp (const juce::MouseEvent&)
{
    endGesture();
}

void TempoDisplay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto* parameter = transport.tempoParameter();
    if (hostTempo || parameter == nullptr)
        return;

    // wheelSteps turns the wheel movement into whole notches; zero means there is nothing to apply
    // yet.
    const int notches = wheelSteps.take (wheel);
    if (notches == 0)
        return;

    const float value = scrolledTempo (ownTempo(), notches, e.mods.isShiftDown());
    // During a drag, the wheel change joins the open drag gesture rather than opening a second one
    // inside it.
    if (gestureRunning)
    {
        setOwnTempo (value);
        return;
    }
    parameter->beginChangeGesture();
    setOwnTempo (value);
    parameter->endChangeGesture();
}

void TempoDisplay::mouseDoubleClick (const juce::MouseEvent&)
{
    if (! hostTempo && transport.tempoParameter() != nullptr)
        startTyping();
}

// A gesture begun in our own tempo is ended even if the host took over the tempo meanwhile, so the
// host never sees a gesture left open.
void TempoDisplay::endGesture()
{
    if (! gestureRunning)
        return;
    gestureRunning = false;
    if (auto* parameter = transport.tempoParameter())
        parameter->endChangeGesture();
}

//==============================================================================
void TempoDisplay::startTyping()
{
    if (typingField != nullptr)
        return;

    typingField = std::make_unique<juce::TextEditor>();
    auto& field = *typingField;
    field.setFont (theme::font (16.0f));
    field.setJustification (juce::Justification::centredRight);
    // Commas are allowed because typedTempo reads them as decimal points.
    field.setInputRestrictions (6, "0123456789.,");
    field.setColour (juce::TextEditor::backgroundColourId, glass);
    field.setColour (juce::TextEditor::textColourId, figureYellow);
    field.setColour (juce::TextEditor::highlightColourId, figureYellow.withAlpha (0.35f));
    field.setColour (juce::TextEditor::highlightedTextColourId, figureYellow);
    field.setColour (juce::TextEditor::outlineColourId, figureYellow.withAlpha (0.6f));
    field.setColour (juce::TextEditor::focusedOutlineColourId, figureYellow);
    field.setColour (juce::CaretComponent::caretColourId, figureYellow);
    field.setText (getValueText(), false);
    field.onReturnKey = [this] { finishTyping (true); };
    field.onEscapeKey = [this] { finishTyping (false); };
    field.onFocusLost = [this] { finishTyping (true); };

    addAndMakeVisible (field);
    // Sets the new field's bounds; resized only lays out a field while one exists.
    resized();
    field.selectAll();
    if (isShowing())
        field.grabKeyboardFocus();
    repaint();
}

void TempoDisplay::finishTyping (bool commit)
{
    if (typingField == nullptr)
        return;

    // The field goes first: giving up its focus calls back here. It is only deleted later, since
    // this may run inside one of its own callbacks.
    retiredField = std::move (typingField);
    retiredField->onFocusLost = nullptr;
    const auto text = retiredField->getText();
    removeChildComponent (retiredField.get());

    // Text is only applied when committing, with a parameter and no host tempo. Text that
    // typedTempo rejects leaves the tempo unchanged, and the field closes either way.
    if (auto* parameter = transport.tempoParameter(); commit && parameter != nullptr && ! hostTempo)
    {
        if (const auto typed = typedTempo (text))
        {
            parameter->beginChangeGesture();
            setOwnTempo (*typed);
            parameter->endChangeGesture();
        }
    }
    repaint();
}

void TempoDisplay::resized()
{
    if (typingField != nullptr)
        typingField->setBounds (displayArea (*this).reduced (2.0f, 2.0f).withTrimmedRight (30.0f).toNearestInt());
}

void TempoDisplay::paint (juce::Graphics& g)
{
    const auto display = displayArea (*this);
    theme::drawDisplay (g, display);

    // While typing, the field covers the value, so only the unit is painted.
    if (typingField == nullptr)
    {
        g.setColour (figureYellow);
        g.setFont (theme::font (16.0f));
        g.drawText (getValueText(), juce::Rectangle<float> (1.0f, 2.5f, display.getWidth() - 34.0f, display.getHeight()),
                    juce::Justification::centredRight, false);
    }

    g.setColour (juce::Colour (0xff8a8a8f));
    g.setFont (theme::font (9.0f));
    g.drawText (getUnitText(), juce::Rectangle<float> (display.getWidth() - 31.0f, 2.5f, 32.0f, display.getHeight()),
                juce::Justification::centredLeft, false);
}
