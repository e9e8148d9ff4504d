// TempoDisplay on a stand-in transport: dragging, scrolling and typing the machine's own tempo, and
// the host's tempo shown but not touched.

#include "FakeMachine.h"
#include "WidgetTesting.h"

#include "widgets/TempoDisplay.h"

#include <gtest/gtest.h>

namespace
{
// Counts the gesture starts and ends the tempo parameter reports, so each test can check that
// every drag, notch or typed value is bracketed by one begin and one end; value changes are
// ignored because the tests read the tempo from the transport.
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    int begun = 0, ended = 0;
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begun : ended); }
};

// `transport` is declared before `display`, so it exists when the display is built and is
// destroyed after it; the counter is attached to the tempo parameter in the constructor and
// detached in the destructor body, before `gestures` itself goes away.
struct TempoDisplayTest : ::testing::Test
{
    fake::Transport transport;
    GestureCounter gestures;
    TempoDisplay display { transport };

    TempoDisplayTest()
    {
        transport.tempo.addListener (&gestures);
        // 104 by 34 puts the point {50, 17} that every helper presses at near the display's
        // middle.
        display.setSize (104, 34);
    }
    ~TempoDisplayTest() override { transport.tempo.removeListener (&gestures); }

    // refresh() makes the display take up the new tempo, since the tests read the shown text
    // straight after.
    void setTempo (float bpm)
    {
        transport.setBpm (bpm);
        display.refresh();
    }

    // A press at the display's middle, a drag by dy, a release.
    void drag (float dy, bool shift)
    {
        // Presses at {50, 17} with the left button, or with shift held; going by the cases'
        // expected tempos, only the final offset dy from the press point counts, and each call is
        // expected to begin and end exactly one gesture.
        widgettest::Gesture gesture (display, { 50.0f, 17.0f }, shift ? widgettest::shift : widgettest::left);
        // A half-way step first, so the display sees more than one drag event on the way to the
        // end point.
        gesture.by (0, dy * 0.5f);
        gesture.by (0, dy);
    }

    void scroll (float notches, bool shift)
    {
        juce::MouseWheelDetails details {};
        // deltaY is the notch count times one notch's delta, so 0.5 stands for half a notch.
        details.deltaY = notches * WheelSteps::notchDelta();
        const auto mods = shift ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
        // The event carries the shift key, which selects the finer wheel step.
        display.mouseWheelMove (widgettest::mouseEvent (display, { 50, 17 }, mods, { 50, 17 }, false), details);
    }

    void doubleClick()
    {
        // One event is reused for every call, in the order a real double-click arrives: down, up,
        // down, double-click, up.
        const auto e = widgettest::mouseEvent (display, { 50, 17 }, widgettest::left, { 50, 17 }, false);
        display.mouseDown (e);
        display.mouseUp (e);
        display.mouseDown (e);
        display.mouseDoubleClick (e);
        display.mouseUp (e);
    }

    // Every gesture begun must have ended, whatever the test did.
    void gesturesBalanced() const { EXPECT_EQ (gestures.begun, gestures.ended); }
};
} // namespace

TEST_F (TempoDisplayTest, DraggingSetsTheTempoAQuarterBpmPerPixelOrAFiftiethWithShift)
{
    struct Case { float start; float dy; bool shift; float expected; const char* text; };
    // Upward drags are negative dy. Worked: -100 px at a quarter BPM per pixel is +25, so 120
    // becomes 145; with shift a fiftieth gives +2, 122; +1 px gives 119.75, which is held as
    // 119.8; 1000 px down would be -250 but stops at 60; 190 moved up by 250 stops at 200.
    const Case cases[] = {
        { 120.0f, -100.0f, false, 145.0f, "145.0" },
        { 120.0f, -100.0f, true, 122.0f, "122.0" },
        { 120.0f, 1.0f, false, 119.8f, "119.8" },        // 119.75 rounds up, away from zero
        { 120.0f, -3.0f, true, 120.1f, "120.1" },        // 120.06 shows one decimal
        { 120.0f, 1000.0f, false, 60.0f, "60.0" },
        { 190.0f, -1000.0f, false, 200.0f, "200.0" },
        { 100.0f, -0.4f, false, 100.0f, "100.0" },       // under half a pixel is no move
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.start) + " by " + juce::String (c.dy) + (c.shift ? " with shift" : ""));
        setTempo (c.start);
        // Counts taken before the drag, so each case checks only its own gesture.
        const int begun = gestures.begun, ended = gestures.ended;

        drag (c.dy, c.shift);
        // The tempo itself, not only its text, comes out at one decimal: 119.8, not 119.75.
        EXPECT_NEAR (transport.bpm(), c.expected, 1.0e-3);
        EXPECT_EQ (display.getValueText(), c.text);
        EXPECT_EQ (display.getUnitText(), "BPM");
        EXPECT_EQ (gestures.begun - begun, 1);
        EXPECT_EQ (gestures.ended - ended, 1);
    }
    // Checked once after the loop, while the machine's own tempo is showing.
    EXPECT_EQ (display.getMouseCursor(), juce::MouseCursor::UpDownResizeCursor);
    EXPECT_TRUE (display.getTooltip().contains ("used when there's no host tempo"));
}

TEST_F (TempoDisplayTest, TheWheelMovesOneBpmANotchOrATenthWithShiftAndCrossesTheRange)
{
    setTempo (120.0f);
    struct Case { float notches; bool shift; float expected; };
    // The cases run in order on one tempo. After 124, shift and -1 give 123.9; a half notch moves
    // nothing, and the next half completes one notch, giving 124.9; ±200 notches stop at 60 and
    // 200. Six of the seven calls move the tempo, hence six gestures.
    for (const auto c : { Case { 1, false, 121.0f }, Case { 3, false, 124.0f }, Case { -1, true, 123.9f },
                          Case { 0.5f, false, 123.9f }, Case { 0.5f, false, 124.9f }, Case { -200, false, 60.0f },
                          Case { 200, false, 200.0f } })
    {
        scroll (c.notches, c.shift);
        EXPECT_NEAR (transport.bpm(), c.expected, 1.0e-3) << c.notches << (c.shift ? " with shift" : "");
        EXPECT_EQ (display.getValueText(), juce::String (c.expected, 1));
    }
    EXPECT_EQ (gestures.begun, 6) << "each notch that moved is one gesture for the host";
    gesturesBalanced();
}

TEST_F (TempoDisplayTest, ADoubleClickLetsTheTempoBeTyped)
{
    struct Case { const char* typed; bool commit; float expected; };
    // The cases run in order, so a rejected entry keeps what the previous one left. '97.25' is
    // held as 97.3, '91,5' takes the comma as a decimal point, 500 stops at 200 and 12 at 60;
    // after that, Escape, an empty field, '1.2.3' and 'abc' all leave 60.
    const Case cases[] = {
        { "128", true, 128.0f },       { "97.25", true, 97.3f },   { "91,5", true, 91.5f },
        { "500", true, 200.0f },       { "12", true, 60.0f },       { "133", false, 60.0f },   // Escape keeps it
        { "", true, 60.0f },           { "1.2.3", true, 60.0f },    { "abc", true, 60.0f },
    };
    setTempo (120.0f);
    float expectedNow = 120.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.typed) + (c.commit ? " and Return" : " and Escape"));
        doubleClick();
        auto* field = display.getTypingField();
        ASSERT_NE (field, nullptr);
        EXPECT_EQ (field->getText(), display.getValueText()) << "starts from the tempo shown";
        // false sets the text without a change message, so only the Return or Escape callback
        // below acts on it.
        field->setText (c.typed, false);
        // The field's key callbacks are called directly, without sending keys.
        if (c.commit)
            field->onReturnKey();
        else
            field->onEscapeKey();

        // The field closes whether the entry was committed or dropped.
        EXPECT_EQ (display.getTypingField(), nullptr);
        expectedNow = c.expected;
        EXPECT_NEAR (transport.bpm(), expectedNow, 1.0e-3);
        EXPECT_EQ (display.getValueText(), juce::String (expectedNow, 1));
    }
    gesturesBalanced();

    // A picture with the field open, over the display's glass.
    doubleClick();
    ASSERT_NE (display.getTypingField(), nullptr);
    display.getTypingField()->setText ("126.5", false);
    const auto typing = widgettest::pictureOnMetal ("tempo-typing", display, false);
    // The patch averaged at {4, 8, 10, 18} must stay dark, so the open field draws no light box
    // over the glass.
    EXPECT_LT (widgettest::brightness (pictures::averageColour (typing, { 4, 8, 10, 18 })), 0.15f) << "the field keeps the black glass";
    display.getTypingField()->onFocusLost();   // clicking elsewhere takes the typed value
    EXPECT_NEAR (transport.bpm(), 126.5f, 1.0e-3);
    gesturesBalanced();
}

TEST_F (TempoDisplayTest, AHostTempoIsShownAsHostAndIgnoresTheMouse)
{
    setTempo (124.0f);
    // A host tempo above zero takes over the display. Drag, wheel and double-click then leave the
    // machine's own 124 untouched and start no gesture; setting the host tempo back to 0 further
    // down hands the display back.
    transport.host = 128.5f;
    display.refresh();
    EXPECT_TRUE (display.showsHostTempo());
    EXPECT_EQ (display.getValueText(), "128.5");
    EXPECT_EQ (display.getUnitText(), "HOST");
    EXPECT_EQ (display.getTooltip(), "The host's tempo");
    EXPECT_EQ (display.getMouseCursor(), juce::MouseCursor::NormalCursor);

    drag (-100.0f, false);
    scroll (5, false);
    doubleClick();
    EXPECT_EQ (display.getTypingField(), nullptr);
    EXPECT_FLOAT_EQ (transport.bpm(), 124.0f);
    EXPECT_EQ (gestures.begun, 0);
    EXPECT_EQ (display.getValueText(), "128.5");
    // Pictures of each state are kept for the colour checks at the end.
    const auto host = widgettest::pictureOnMetal ("tempo-host", display, false);

    // The host stops giving a tempo: the display is the machine's own again.
    transport.host = 0.0f;
    display.refresh();
    EXPECT_FALSE (display.showsHostTempo());
    EXPECT_EQ (display.getValueText(), "124.0");
    EXPECT_EQ (display.getMouseCursor(), juce::MouseCursor::UpDownResizeCursor);
    const auto own = widgettest::pictureOnMetal ("tempo-own", display, false);

    // Typing is given up when the host takes the tempo over meanwhile.
    doubleClick();
    ASSERT_NE (display.getTypingField(), nullptr);
    // The host taking over while the field is open closes the field without committing it, so 124
    // stays.
    transport.host = 110.0f;
    display.refresh();
    EXPECT_EQ (display.getTypingField(), nullptr);
    EXPECT_FLOAT_EQ (transport.bpm(), 124.0f);

    // Yellow figures on the black glass, the unit in grey at the right.
    const auto figures = juce::Rectangle<float> (2.0f, 6.0f, 66.0f, 22.0f);
    // Scans the whole pixels of the area, starting from opaque black, and returns the pixel of
    // highest perceived brightness, which is the colour of the figures or of the unit.
    const auto brightest = [] (const juce::Image& image, juce::Rectangle<float> area) {
        juce::Colour best (0xff000000);
        for (int y = (int) area.getY(); y < (int) area.getBottom(); ++y)
            for (int x = (int) area.getX(); x < (int) area.getRight(); ++x)
                if (image.getPixelAt (x, y).getPerceivedBrightness() > best.getPerceivedBrightness())
                    best = image.getPixelAt (x, y);
        return best;
    };
    // In `own` the figures are the accent colour; in `host`, taken while the host tempo showed,
    // the unit area at {72, 8, 30, 18} is the disabled-key grey.
    EXPECT_TRUE (pictures::coloursNear (brightest (own, figures), theme::colours::accent, 24));
    EXPECT_TRUE (pictures::coloursNear (brightest (host, { 72.0f, 8.0f, 30.0f, 18.0f }), theme::colours::keyDisabledText, 24));
}
