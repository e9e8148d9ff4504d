/*
 * Edits one step of the pattern being edited from a small card. The four rotary sliders come from
 * sliderSpecs; the condition box, four level buttons, reset and close sit beside them. Every
 * control's callback funnels through change, which records one undo snapshot per opening, edits
 * the step's velocity and detail in a copy of the edited pattern, writes the copy back with
 * setSlot, then calls refresh. refresh reads the step back into the controls with notifications
 * off and `updating` raised, so nothing it sets writes into the pattern again. editStep chooses
 * the step and starts a new opening.
 */
#include "widgets/StepCard.h"

#include "widgets/Theme.h"

namespace
{
// A slider's integer range, its starting and double-click value, its label and tooltip, and
// whether it is marked as bipolar.
struct SliderSpec
{
    int minimum, maximum, standard;
    const char* name;
    const char* tooltip;
    bool bipolar;
};

// Chance, nudge, tune, decay. The three that move a step either way from plain show their arc
// from the middle, so plain reads as no arc at all.
const std::array<SliderSpec, 4> sliderSpecs { {
    { 0, 100, 100, "CHANCE", "How likely this step plays", false },
    { -50, 50, 0, "NUDGE", "This step a little early (left) or late (right), in % of a 1/16", true },
    { -24, 24, 0, "TUNE", "This step's own TUNE, in semitones on top of the sound's (a melody on the congas)", true },
    { -100, 100, 0, "DECAY", "This step's own DECAY, added to the sound's (one long open hat, one short ride)", true },
} };

const juce::Colour valueInk { 0xffd0d0d4 };
const juce::Colour nameInk { 0xff8e8e94 };

// "+12 st", "-30 %".
juce::String signedText (int value, const char* unit)
{
    // The sign comes from juce::String for negatives, e.g. (-30, " %") gives "-30 %"; zero would
    // read "0" without a sign, so callers word zero themselves.
    return (value > 0 ? "+" : "") + juce::String (value) + unit;
}

bool inRange (int lane, int step) noexcept
{
    // Guards change's indexing into the lane and step arrays.
    return lane >= 0 && lane < zb::numSounds && step >= 0 && step < zb::maxSteps;
}
} // namespace

StepCard::StepCard (PatternEditing& p, SoundView& s) : patterns (p), sounds (s)
{
    // The knobs sweep from 1.25 pi to 2.75 pi, a 270-degree arc, stopping at both ends.
    constexpr float pi = juce::MathConstants<float>::pi;
    for (size_t i = 0; i < sliders.size(); ++i)
    {
        auto& slider = sliders[i];
        const auto& spec = sliderSpecs[i];
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setRotaryParameters (1.25f * pi, 2.75f * pi, true);
        // An interval of 1.0 keeps every slider on whole numbers, matching the integer fields of
        // zb::Step.
        slider.setRange (spec.minimum, spec.maximum, 1.0);
        slider.setValue (spec.standard, juce::dontSendNotification);
        // Double-click returns to the standard value, the same one written into the tooltip.
        slider.setDoubleClickReturnValue (true, spec.standard);
        slider.getProperties().set ("onDark", true);
        slider.getProperties().set ("bipolar", spec.bipolar);
        slider.setTooltip (juce::String (spec.tooltip) + " (double-click: back to " + juce::String (spec.standard) + ")");
        // Each slider writes all four values, not only its own, so after any slider move the step
        // matches all four sliders.
        slider.onValueChange = [this]
        {
            change ([this] (std::uint8_t&, zb::Step& detail) {
                detail.chance = (std::uint8_t) juce::roundToInt (sliders[chance].getValue());
                detail.nudge = (std::int8_t) juce::roundToInt (sliders[nudge].getValue());
                detail.tune = (std::int8_t) juce::roundToInt (sliders[tune].getValue());
                detail.decay = (std::int8_t) juce::roundToInt (sliders[decay].getValue());
            });
        };
        addAndMakeVisible (slider);
    }

    // ComboBox item ids must be nonzero, so condition i gets id i + 1.
    for (int i = 0; i < zb::numConditions; ++i)
        condition.addItem (zb::conditionNames[(size_t) i], i + 1);
    condition.setTooltip ("When the step plays: 1:4 = the first of every 4 times round, FILL = only while FILL is held, "
                          "1ST = only the first time");
    condition.onChange = [this]
    {
        // Maps the id back to a condition index; with nothing selected the id is 0, giving -1,
        // clamped to condition 0.
        const int chosen = juce::jlimit (0, zb::numConditions - 1, condition.getSelectedId() - 1);
        change ([chosen] (std::uint8_t&, zb::Step& detail) { detail.condition = (std::uint8_t) chosen; });
    };
    addAndMakeVisible (condition);

    // Each level button writes a fixed velocity; refresh then lights the button whose band holds
    // it.
    offButton.onClick = [this] { setLevel (zb::velocityOff); };
    ghostButton.onClick = [this] { setLevel (zb::velocityGhost); };
    normalButton.onClick = [this] { setLevel (zb::velocityNormal); };
    accentButton.onClick = [this] { setLevel (zb::velocityAccent); };

    resetButton.setTooltip ("The step plain again: always, 100 %, on time, the sound's own TUNE and DECAY");
    // Reset restores every detail to a default zb::Step but leaves the velocity as it is.
    resetButton.onClick = [this] { change ([] (std::uint8_t&, zb::Step& detail) { detail = zb::Step {}; }); };

    closeButton.setTooltip ("Close (Esc)");
    closeButton.onClick = [this]
    {
        if (onClose != nullptr)
            onClose();
    };

    for (auto* b : { &offButton, &ghostButton, &normalButton, &accentButton, &resetButton, &closeButton })
    {
        b->getProperties().set ("fontSize", 9.5);
        addAndMakeVisible (*b);
    }

    // Focus is needed for keyPressed to receive Escape.
    setWantsKeyboardFocus (true);
    setSize (width, height);
}

juce::TextButton* StepCard::button (const juce::String& text) noexcept
{
    for (auto* b : { &offButton, &ghostButton, &normalButton, &accentButton, &resetButton, &closeButton })
        if (b->getButtonText() == text)
            return b;
    // Null when no key carries that text.
    return nullptr;
}

void StepCard::editStep (int newLane, int newStep)
{
    // Clamping keeps the indices valid for change and refresh whatever the caller passes.
    lane = juce::jlimit (0, zb::numSounds - 1, newLane);
    step = juce::jlimit (0, zb::maxSteps - 1, newStep);
    // Cleared so the next change in this opening records a fresh undo snapshot.
    undoRecorded = false;
    refresh();
}

//==============================================================================
void StepCard::change (const std::function<void (std::uint8_t&, zb::Step&)>& edit)
{
    // Set while refresh loads the controls, so loading the step never counts as an edit.
    if (updating)
        return;

    if (! undoRecorded)
    {
        // Taken before the first edit, so undo restores the step as it was when the card opened;
        // later edits in the same opening push nothing.
        patterns.pushUndoSnapshot();
        undoRecorded = true;
    }

    if (inRange (lane, step))
    {
        // Works on a copy and hands the whole pattern back through setSlot rather than writing in
        // place.
        auto edited = patterns.editedPattern();
        auto& laneData = edited.lanes[(size_t) lane];
        edit (laneData.velocity[(size_t) step], laneData.steps[(size_t) step]);
        patterns.setSlot (patterns.editSlot(), edited, false);
    }
    // Rereads the step so the controls show what the pattern now holds, also when nothing was
    // written.
    refresh();
}

void StepCard::setLevel (std::uint8_t velocity)
{
    change ([velocity] (std::uint8_t& v, zb::Step&) { v = velocity; });
}

void StepCard::refresh()
{
    // Clamped again so a lane or step set outside editStep cannot index past the arrays.
    const auto& laneData = patterns.editedPattern().lanes[(size_t) juce::jlimit (0, zb::numSounds - 1, lane)];
    const auto index = (size_t) juce::jlimit (0, zb::maxSteps - 1, step);
    const int v = laneData.velocity[index];
    const auto& detail = laneData.steps[index];

    {
        // The setter puts `updating` back to its old value when the block ends.
        const juce::ScopedValueSetter<bool> quiet (updating, true);
        sliders[chance].setValue (detail.chance, juce::dontSendNotification);
        sliders[nudge].setValue (detail.nudge, juce::dontSendNotification);
        sliders[tune].setValue (detail.tune, juce::dontSendNotification);
        sliders[decay].setValue (detail.decay, juce::dontSendNotification);
        condition.setSelectedId (detail.condition + 1, juce::dontSendNotification);

        offButton.setToggleState (v == 0, juce::dontSendNotification);
        // Velocity bands: 0 off, 1..79 ghost, 80..119 normal, 120 and up accent, so exactly one
        // button lights; e.g. 100 lights NORMAL.
        ghostButton.setToggleState (v >= 1 && v <= 79, juce::dontSendNotification);
        normalButton.setToggleState (v >= 80 && v <= 119, juce::dontSendNotification);
        accentButton.setToggleState (v >= 120, juce::dontSendNotification);
    }
    // The read-outs and title are painted, not child components, so they need a repaint.
    repaint();
}

//==============================================================================
juce::String StepCard::valueText (Control c) const
{
    // Reads the slider, not the pattern, e.g. tune -5 gives "-5 st", nudge 0 gives "ON TIME".
    const int value = juce::roundToInt (sliders[(size_t) c].getValue());
    switch (c)
    {
        case chance: return juce::String (value) + " %";
        case nudge:  return value == 0 ? juce::String ("ON TIME") : signedText (value, " %");
        case tune:   return value == 0 ? juce::String ("THE SOUND'S") : signedText (value, " st");
        case decay:  return value == 0 ? juce::String ("THE SOUND'S") : signedText (value, " %");
    }
    return {};
}

juce::String StepCard::title() const
{
    // Steps are shown counting from one: index 0 reads "STEP 1".
    return sounds.soundName (lane, false) + "  /  STEP " + juce::String (step + 1);
}

void StepCard::resized()
{
    const int w = getWidth();
    closeButton.setBounds (w - 38, 9, 26, 20);

    int x = 12;
    for (auto* b : { &offButton, &ghostButton, &normalButton, &accentButton })
    {
        b->setBounds (x, 34, 64, 24);
        x += 68;
    }
    // The reset key takes the room right of the four level keys, at most 68 and never negative:
    // the loop leaves x at 284, so at width 392 the room is 96 and the key is 68 wide, ending 12
    // px from the edge.
    const int resetWidth = juce::jmax (0, juce::jmin (68, (w - 12) - x));
    resetButton.setBounds (w - 12 - resetWidth, 34, resetWidth, 24);

    for (size_t i = 0; i < sliders.size(); ++i)
        sliders[i].setBounds (18 + 66 * (int) i, 66, 58, 50);
    // The box ends 12 px from the right edge; at width 392 it is 94 wide.
    condition.setBounds (286, 88, juce::jmax (0, w - 298), 26);
}

void StepCard::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    g.setColour (juce::Colour (0x59000000));
    // A shadow 3 px below, then the plate over it.
    g.fillRoundedRectangle (0.0f, 3.0f, w, h, 8.0f);
    theme::drawPlate (g, { 0.5f, 0.5f, w - 1.0f, h - 1.0f }, 8.0f, true, 2.2f, 6.5f);

    g.setColour (juce::Colour (0xffffd21a));
    g.setFont (theme::font (12.0f));
    g.drawText (title(), juce::Rectangle<float> (16.0f, 9.0f, w - 60.0f, 18.0f), juce::Justification::centredLeft, true);

    for (size_t i = 0; i < sliders.size(); ++i)
    {
        // Labels 66 wide starting 4 px left of their slider, so both share a centre: 14 + 33 = 18
        // + 29.
        const float x = 14.0f + 66.0f * (float) i;
        g.setColour (valueInk);
        g.setFont (theme::font (9.0f));
        g.drawText (valueText ((Control) i), juce::Rectangle<float> (x, 118.0f, 66.0f, 12.0f), juce::Justification::centred, false);
        g.setColour (nameInk);
        g.setFont (theme::font (8.5f));
        g.drawText (sliderSpecs[i].name, juce::Rectangle<float> (x, 131.0f, 66.0f, 12.0f), juce::Justification::centred, false);
    }

    // The word sits over the box: beside it, on its row, the tune and decay read-outs leave no room.
    g.setColour (valueInk);
    g.setFont (theme::font (9.0f));
    const auto box = condition.getBounds().toFloat();
    // The word sits 17 px above the box's top edge, aligned with its text.
    g.drawText ("CONDITION", juce::Rectangle<float> (box.getX() + 2.0f, box.getY() - 17.0f, box.getWidth(), 14.0f),
                juce::Justification::centredLeft, false);
}

bool StepCard::keyPressed (const juce::KeyPress& key)
{
    // Only a plain Escape closes; any other key returns false so it goes on to other handlers.
    if (key.getKeyCode() != juce::KeyPress::escapeKey || key.getModifiers().withoutMouseButtons().isAnyModifierKeyDown())
        return false;
    if (onClose != nullptr)
        onClose();
    return true;
}
