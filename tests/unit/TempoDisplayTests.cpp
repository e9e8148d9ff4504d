// TempoDisplay: dragging the machine's own tempo, and the host's tempo shown but not touched.

#include "WidgetTesting.h"

#include "engine/plugin/ZumbrelProcessor.h"
#include "widgets/TempoDisplay.h"

#include <gtest/gtest.h>

namespace
{
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    int begun = 0, ended = 0;
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begun : ended); }
};

struct TempoDisplayTest : ::testing::Test
{
    ZumbrelProcessor processor;
    juce::RangedAudioParameter& tempo = *processor.parameters.getParameter ("tempo");
    GestureCounter gestures;

    TempoDisplayTest() { tempo.addListener (&gestures); }
    ~TempoDisplayTest() override { tempo.removeListener (&gestures); }

    float tempoValue() { return processor.parameters.getRawParameterValue ("tempo")->load(); }
    void setTempo (float bpm) { tempo.setValueNotifyingHost (tempo.convertTo0to1 (bpm)); }

    // A press at the display's middle, a drag by dy, a release.
    void drag (TempoDisplay& display, float dy, bool shift)
    {
        widgettest::Gesture gesture (display, { 50.0f, 17.0f }, shift ? widgettest::shift : widgettest::left);
        gesture.by (0, dy * 0.5f);
        gesture.by (0, dy);
    }
};
} // namespace

TEST_F (TempoDisplayTest, DraggingSetsTheTempoAQuarterBpmPerPixelOrAFiftiethWithShift)
{
    struct Case { float start; float dy; bool shift; float expected; const char* text; };
    const Case cases[] = {
        { 120.0f, -100.0f, false, 145.0f, "145.0" },
        { 120.0f, -100.0f, true, 122.0f, "122.0" },
        { 120.0f, 1.0f, false, 119.8f, "119.8" },        // 119.75 rounds up, away from zero
        { 120.0f, -3.0f, true, 120.1f, "120.1" },        // 120.06 shows one decimal
        { 120.0f, 1000.0f, false, 60.0f, "60.0" },
        { 190.0f, -1000.0f, false, 200.0f, "200.0" },
        { 100.0f, -0.4f, false, 100.0f, "100.0" },       // under half a pixel is no move
    };
    TempoDisplay display (processor);
    display.setSize (104, 34);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.start) + " by " + juce::String (c.dy) + (c.shift ? " with shift" : ""));
        setTempo (c.start);
        display.refresh();
        const int begun = gestures.begun, ended = gestures.ended;

        drag (display, c.dy, c.shift);
        EXPECT_NEAR (tempoValue(), c.expected, 1.0e-4);
        EXPECT_EQ (display.getValueText(), c.text);
        EXPECT_EQ (display.getUnitText(), "BPM");
        EXPECT_EQ (gestures.begun - begun, 1);
        EXPECT_EQ (gestures.ended - ended, 1);
    }
    EXPECT_EQ (display.getMouseCursor(), juce::MouseCursor::UpDownResizeCursor);
    EXPECT_EQ (display.getTooltip(), "Drag up/down to set the tempo (used when there's no host tempo)");
}

TEST_F (TempoDisplayTest, AHostTempoIsShownAsHostAndIgnoresTheMouse)
{
    setTempo (124.0f);
    processor.hostTempo = 128.5f;
    TempoDisplay display (processor);
    display.setSize (104, 34);
    EXPECT_TRUE (display.showsHostTempo());
    EXPECT_EQ (display.getValueText(), "128.5");
    EXPECT_EQ (display.getUnitText(), "HOST");
    EXPECT_EQ (display.getTooltip(), "The host's tempo");
    EXPECT_FALSE (display.getMouseCursor() == juce::MouseCursor::UpDownResizeCursor);
    EXPECT_EQ (display.getMouseCursor(), juce::MouseCursor::NormalCursor);

    drag (display, -100.0f, false);
    EXPECT_FLOAT_EQ (tempoValue(), 124.0f);
    EXPECT_EQ (gestures.begun, 0);
    EXPECT_EQ (display.getValueText(), "128.5");
    const auto host = widgettest::pictureOnMetal ("tempo-host", display, false);

    // The host stops giving a tempo: the display is the machine's own again.
    processor.hostTempo = 0.0f;
    display.refresh();
    EXPECT_FALSE (display.showsHostTempo());
    EXPECT_EQ (display.getValueText(), "124.0");
    EXPECT_EQ (display.getMouseCursor(), juce::MouseCursor::UpDownResizeCursor);
    const auto own = widgettest::pictureOnMetal ("tempo-own", display, false);

    // Yellow figures on the black glass, the unit in grey at the right.
    const auto figures = juce::Rectangle<float> (2.0f, 6.0f, 66.0f, 22.0f);
    const auto brightest = [] (const juce::Image& image, juce::Rectangle<float> area) {
        juce::Colour best (0xff000000);
        for (int y = (int) area.getY(); y < (int) area.getBottom(); ++y)
            for (int x = (int) area.getX(); x < (int) area.getRight(); ++x)
                if (image.getPixelAt (x, y).getPerceivedBrightness() > best.getPerceivedBrightness())
                    best = image.getPixelAt (x, y);
        return best;
    };
    EXPECT_TRUE (pictures::coloursNear (brightest (own, figures), juce::Colour (0xffffd21a), 24));
    EXPECT_TRUE (pictures::coloursNear (brightest (host, { 72.0f, 8.0f, 30.0f, 18.0f }), juce::Colour (0xff8a8a8f), 24));
}
