#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/CrispImageCache.h"

// Gives JUCE's stock controls the machine's hardware look: keys for buttons and combo boxes,
// knurled knobs for rotary sliders, black menus and tooltips in the display typeface.
//
// Options travel as component properties, read on every paint:
//   "bipolar" (bool)   rotary slider: the value arc starts at the middle of the travel
//   "onDark" (bool)    rotary slider, toggle button: colours for a dark surface
//   "logo" (bool)      rotary slider: the maker's logo on the knob cap
//   "accent" (bool)    text button: an "on" button is yellow with a glow
//   "icon" (string)    text button: "play", "stop", "gear", "redo", anything else an undo arrow
//   "fontSize" (num)   text button: text height, 11 by default
class ZumbrelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ZumbrelLookAndFeel();

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    // Every menu in this look repaints the windows under it once it closes.
    void preparePopupMenuWindow (juce::Component& newWindow) override;

    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;

    // Radial ticks on the knurled edge of a knob body this wide: enough to read as knurling on a
    // small knob, not so many that a large one turns grey.
    static int knurlTickCount (float bodyDiameter);

private:
    // The shadow, knurled body, cap and (with `withLogo`) the logo of a knob centred on c.
    void drawKnobBody (juce::Graphics&, juce::Point<float> c, juce::Rectangle<float> body, bool withLogo);

    juce::Image logoOnCap;
    CrispImageCache knobBodies { 64 };
    CrispImageCache keyCaps { 128 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZumbrelLookAndFeel)
};
