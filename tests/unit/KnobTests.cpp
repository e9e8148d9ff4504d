// Knob: binding to a parameter, label and value text, double-click reset, and its pictures.

#include "WidgetTesting.h"

#include "engine/plugin/ZumbrelProcessor.h"
#include "widgets/Knob.h"
#include "widgets/ZumbrelLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// These are the two grounds the knob is drawn on. labelInk needs the ground so it can find the
// pixel that differs most from it.
const juce::Colour lightMetal { 0xffecebe7 }, darkMetal { 0xff1b1b1e };

// A mouse event with no buttons held, down where it is, and not a drag. The tests use it for hover
// and double clicks.
juce::MouseEvent pointerAt (juce::Component& c, juce::Point<float> at)
{
    return widgettest::mouseEvent (c, at, {}, at, false);
}

struct KnobTest : ::testing::Test
{
    ZumbrelProcessor processor;
    ZumbrelLookAndFeel lookAndFeel;

    // The parameter's value in its own range, for example 56 for swing at its default, not the
    // 0..1 normalised value.
    float raw (const juce::String& id) { return processor.parameters.getRawParameterValue (id)->load(); }
    // This is what hovering should show: the parameter's own text for its current normalised
    // value.
    juce::String parameterText (const juce::String& id)
    {
        auto* p = processor.parameters.getParameter (id);
        return p->getText (p->getValue(), 0);
    }

    // Each knob is 64 × 82 px: the slider takes the top 67 px and the label the 15 px below.
    std::unique_ptr<Knob> makeKnob (const juce::String& id, const juce::String& label, bool bipolar = false)
    {
        auto knob = std::make_unique<Knob> (processor.parameters, id, label, bipolar);
        knob->setLookAndFeel (&lookAndFeel);
        knob->setSize (64, 82);
        return knob;
    }
};

// The ink of the label band (the bottom 15 px) that differs most from the ground.
juce::Colour labelInk (const juce::Image& image, juce::Colour ground)
{
    // Starting from the ground means an empty band returns the ground itself. Alpha is forced to 1
    // so edge pixels are compared by colour alone.
    juce::Colour best = ground;
    for (int y = image.getHeight() - 15; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y).withAlpha (1.0f);
            if (pictures::colourDistance (c, ground) > pictures::colourDistance (best, ground))
                best = c;
        }
    return best;
}
} // namespace

TEST_F (KnobTest, SliderIsARotaryDragOverTheKnobAboveItsLabel)
{
    auto knob = makeKnob ("swing", "SWING");
    auto& slider = knob->getSlider();
    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    const auto rotary = slider.getRotaryParameters();
    // The sweep runs from 1.25π to 2.75π, that is 1.5π or 270°. stopAtEnd keeps a drag from
    // wrapping from one end to the other.
    EXPECT_FLOAT_EQ (rotary.startAngleRadians, 1.25f * juce::MathConstants<float>::pi);
    EXPECT_FLOAT_EQ (rotary.endAngleRadians, 2.75f * juce::MathConstants<float>::pi);
    EXPECT_TRUE (rotary.stopAtEnd);
    EXPECT_EQ (slider.getBounds(), juce::Rectangle<int> (0, 0, 64, 67));
    EXPECT_FALSE ((bool) slider.getProperties()["bipolar"]);
    EXPECT_TRUE ((bool) makeKnob ("bd_pan", "PAN", true)->getSlider().getProperties()["bipolar"]);

    // 180 px of upward drag turn the knob through its whole range.
    {
        // The value text shows while the Gesture is alive. Leaving this block ends the drag, and
        // the label comes back.
        widgettest::Gesture turn (slider, { 30, 100 });
        turn.by (0, -90);
        EXPECT_TRUE (knob->showsValue()) << "the value shows while the knob turns";
        turn.by (0, -180);
    }
    EXPECT_FLOAT_EQ (raw ("swing"), 75.0f);
    EXPECT_FALSE (knob->showsValue());
}

TEST_F (KnobTest, ShowsItsLabelAtRestAndTheParametersTextWhileHovered)
{
    auto knob = makeKnob ("swing", "SWING");
    knob->setOnDark (true);
    auto& slider = knob->getSlider();
    slider.setValue (66.0, juce::sendNotificationSync);
    ASSERT_FLOAT_EQ (raw ("swing"), 66.0f);
    const juce::Colour ground (darkMetal);

    EXPECT_EQ (knob->getShownText(), "SWING");
    const auto atRest = widgettest::pictureOnMetal ("knob-dark-rest", *knob, true);

    knob->mouseEnter (pointerAt (slider, { 30, 30 }));
    EXPECT_EQ (knob->getShownText(), parameterText ("swing"));
    EXPECT_NE (knob->getShownText(), "SWING");
    const auto hovered = widgettest::pictureOnMetal ("knob-dark-hovered", *knob, true);

    knob->mouseExit (pointerAt (slider, { 30, 90 }));
    EXPECT_EQ (knob->getShownText(), "SWING");

    // Grey label at rest, the yellow value while hovered.
    EXPECT_TRUE (pictures::coloursNear (labelInk (atRest, ground), juce::Colour (0xffb9b9be).interpolatedWith (ground, 0.14f), 16));
    EXPECT_TRUE (pictures::coloursNear (labelInk (hovered, ground), juce::Colour (0xffffd21a), 16));
}

TEST_F (KnobTest, DoubleClickReturnsTheParameterToItsDefault)
{
    struct Case { const char* id; double turnedTo; float expectedDefault; };
    // Each case turns the knob away from its default and then double-clicks it, for example swing
    // 70 back to 56. The slider's double-click value is also checked in the parameter's range.
    const Case cases[] = { { "swing", 70.0, 56.0f }, { "master_output", -12.0, 0.0f }, { "bd_tune", 7.5, 0.0f },
                           { "gen_density", 10.0, 55.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto knob = makeKnob (c.id, "K");
        auto& slider = knob->getSlider();
        slider.setValue (c.turnedTo, juce::sendNotificationSync);
        ASSERT_NEAR (raw (c.id), c.turnedTo, 0.01);

        slider.mouseDoubleClick (pointerAt (slider, { 30, 30 }));
        EXPECT_FLOAT_EQ (raw (c.id), c.expectedDefault);
        EXPECT_EQ (knob->getSlider().getDoubleClickReturnValue(), (double) c.expectedDefault);
    }
}

TEST_F (KnobTest, AttachToMovesTheBindingAndAnUnknownIdLeavesTheKnobUnboundButPainted)
{
    auto knob = makeKnob ("swing", "SWING");
    // After attachTo the slider drives bd_decay. Swing keeps the value it had, its default of 56.
    knob->attachTo (processor.parameters, "bd_decay");
    ASSERT_TRUE (knob->isBound());
    knob->getSlider().setValue (12.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (raw ("bd_decay"), 12.0f);
    EXPECT_FLOAT_EQ (raw ("swing"), 56.0f) << "the old parameter is let go";

    // An unknown id leaves the knob unbound. Moving the slider then changes no parameter, and
    // hovering still shows some text.
    knob->attachTo (processor.parameters, "no_such_parameter");
    EXPECT_FALSE (knob->isBound());
    knob->getSlider().setValue (40.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (raw ("bd_decay"), 12.0f);
    knob->mouseEnter (pointerAt (knob->getSlider(), { 30, 30 }));
    EXPECT_TRUE (knob->getShownText().isNotEmpty());
    knob->mouseExit (pointerAt (knob->getSlider(), { 30, 90 }));

    Knob fresh (processor.parameters, "nothing_here", "LOST", false);
    fresh.setLookAndFeel (&lookAndFeel);
    fresh.setSize (64, 82);
    EXPECT_FALSE (fresh.isBound());
    const auto image = widgettest::pictureOnMetal ("knob-unbound", fresh, false);
    // The knob body is drawn (dark) and the label is there in ink.
    EXPECT_LT (pictures::pixel (image, 32, 34).getBrightness(), 0.3f);
    EXPECT_TRUE (pictures::coloursNear (labelInk (image, lightMetal),
                                        juce::Colour (0xff111113).interpolatedWith (lightMetal, 0.14f), 16));
    fresh.setLookAndFeel (nullptr);
}

// Pictures of the knob's looks for a person to check; the arcs are the look-and-feel's own tests.
TEST_F (KnobTest, PicturesOfUnipolarAndBipolarOnLightAndDark)
{
    struct Look { const char* name; const char* id; bool bipolar; bool dark; double value; };
    const Look looks[] = { { "knob-light-unipolar", "bd_reso", false, false, 70.0 },
                           { "knob-light-bipolar", "bd_pan", true, false, -40.0 },
                           { "knob-dark-unipolar", "bd_reso", false, true, 70.0 },
                           { "knob-dark-bipolar", "bd_pan", true, true, 60.0 } };
    for (const auto& look : looks)
    {
        auto knob = makeKnob (look.id, look.bipolar ? "PAN" : "RESO", look.bipolar);
        if (look.dark)
            knob->setOnDark (true);
        knob->getSlider().setValue (look.value, juce::sendNotificationSync);
        const auto image = widgettest::pictureOnMetal (look.name, *knob, look.dark);
        EXPECT_EQ (image.getWidth(), 64);
        knob->setLookAndFeel (nullptr);
    }
}

TEST_F (KnobTest, ShiftTurnsItTenTimesMoreFinelyAndMayComeAndGoWithinOneDrag)
{
    // Positions in the moves are absolute and measured from the press at (30, 100). A plain drag
    // covers the 0..100 range in 180 px, so 18 px is 10. With Shift, 18 px is 1.
    auto knob = makeKnob ("gen_density", "DENSITY");   // 0..100 %
    auto& slider = knob->getSlider();
    slider.setValue (50.0, juce::sendNotificationSync);

    const juce::ModifierKeys plain (juce::ModifierKeys::leftButtonModifier);
    const juce::ModifierKeys fine (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    const juce::Point<float> down (30, 100);
    slider.mouseDown (widgettest::mouseEvent (slider, down, plain, down, false));

    struct Move { float x, y; juce::ModifierKeys mods; float expected; const char* what; };
    // The values go 50 → 60 plain, then +1 with Shift to 61, not a jump to 70. Rightward movement
    // counts as upward, giving 62. Releasing Shift makes the next 18 px worth 10 again, giving 72.
    // With Shift, 180 px down is −10, giving 62. A huge plain drag stops at 0.
    const Move moves[] = {
        { 30, 82, plain, 60.0f, "18 px up: a tenth of the range" },
        { 30, 64, fine, 61.0f, "18 px more with Shift: a hundredth, and no jump" },
        { 48, 64, fine, 62.0f, "sideways to the right counts as up" },
        { 48, 46, plain, 72.0f, "Shift let go: plain again from where it was" },
        { 48, 226, fine, 62.0f, "180 px down with Shift: a tenth" },
        { 48, 2000, plain, 0.0f, "never below the range" },
    };
    for (const auto& m : moves)
    {
        slider.mouseDrag (widgettest::mouseEvent (slider, { m.x, m.y }, m.mods, down, true));
        // The tolerance of 0.051 allows for steps of a twentieth of a unit at the fine rate.
        EXPECT_NEAR (raw ("gen_density"), m.expected, 0.051f) << m.what;
    }
    // Releasing the mouse ends the drag, so the label shows again.
    slider.mouseUp (widgettest::mouseEvent (slider, { 48, 2000 }, {}, down, true));
    EXPECT_FALSE (knob->showsValue());
}
