// OutputMeter: the ballistics per timer tick, the clip colour, the read-out and its pictures.

#include "WidgetTesting.h"

#include "widgets/OutputMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
const juce::Colour white { 0xebf6f5f1 }, red { 0xebff4632 };

// True when actual is closer to `to` than to `than`; both references carry partial alpha and are
// compared as opaque colours.
bool nearer (juce::Colour actual, juce::Colour to, juce::Colour than)
{
    return widgettest::nearer (actual, to.withAlpha (1.0f), than.withAlpha (1.0f));
}

float decibels (float gain) { return 20.0f * std::log10 (gain); }
} // namespace

TEST (OutputMeterBallistics, EachTickFallsOrJumpsToTheNewPeak)
{
    struct Case { zb::MeterChannel before; float peak; float level; float hold; };
    // Each tick the level falls 1.6 dB and the hold 0.35 dB, neither below -60 dB, and a louder
    // peak lifts them at once: from -10 and -5 in silence come -11.6 and -5.35, from -59 and -59.8
    // both clamp to -60, and a NaN peak counts as silence.
    const Case cases[] = {
        { { -10.0f, -5.0f }, 0.0f, -11.6f, -5.35f },            // silence: both fall
        { { -10.0f, -5.0f }, 0.5f, decibels (0.5f), -5.35f },   // a louder peak lifts the level at once
        { { -10.0f, -5.0f }, 1.0f, 0.0f, 0.0f },                // and the hold with it
        { { -30.0f, -29.9f }, 0.0f, -31.6f, -30.25f },
        { { -59.0f, -59.8f }, 0.0f, -60.0f, -60.0f },           // the floor holds both
        { { -60.0f, -60.0f }, 1.0e-6f, -60.0f, -60.0f },        // -120 dB reads as the floor
        { { -20.0f, -20.0f }, std::numeric_limits<float>::quiet_NaN(), -21.6f, -20.35f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.before.level) + "/" + juce::String (c.before.hold) + " peak " + juce::String (c.peak));
        const auto after = zb::meterTick (c.before, c.peak);
        EXPECT_NEAR (after.level, c.level, 1.0e-4);
        EXPECT_NEAR (after.hold, c.hold, 1.0e-4);
    }
}

TEST (OutputMeterBallistics, AfterAHitTheMeterSettlesOnTheFloorAndStopsRepainting)
{
    OutputMeter meter;
    meter.setSize (64, 48);
    // tick takes the two channels' peak gains and returns whether it repainted; a full-scale left
    // peak puts the left level at 0 dB.
    EXPECT_TRUE (meter.tick (1.0f, 0.25f));
    EXPECT_FLOAT_EQ (meter.getLeft().level, 0.0f);

    int ticks = 0, repaintsAfterLevelsSettled = 0;
    // Capped at 1000 ticks so a hold that never reaches the floor cannot loop for ever.
    while (meter.getLeft().hold > -60.0f && ticks < 1000)
    {
        const bool repainted = meter.tick (0.0f, 0.0f);
        ++ticks;
        EXPECT_GE (meter.getLeft().level, -60.0f);
        EXPECT_GE (meter.getRight().hold, -60.0f);
        if (meter.getLeft().level <= -60.0f && meter.getRight().level <= -60.0f)
            repaintsAfterLevelsSettled += repainted ? 1 : 0;
    }
    // 60 dB of hold at 0.35 dB a tick; the hold keeps falling on screen after the bars have gone.
    EXPECT_EQ (ticks, (int) std::ceil (60.0 / 0.35));
    EXPECT_GT (repaintsAfterLevelsSettled, 100);
    EXPECT_EQ (meter.getReadout(), "-inf dB");
    EXPECT_FALSE (meter.tick (0.0f, 0.0f)) << "a meter at rest does not repaint";
}

TEST (OutputMeter, ALevelAboveMinusPointThreeIsRedAndTheReadoutShowsTheHigherHold)
{
    struct Case { float level; bool red; };
    // Red only above -0.3 dB: -0.3 stays white while -0.29 turns red.
    const Case cases[] = { { -0.3f, false }, { -0.29f, true }, { -12.0f, false }, { 4.0f, true } };
    OutputMeter meter;
    meter.setSize (64, 48);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        // Arguments are left level, right level, left hold, right hold, so the right channel sits
        // silent at -60 dB.
        meter.setValues (c.level, -60.0f, c.level, -60.0f);
        const auto image = widgettest::pictureOnMetal ("meter-" + juce::String (c.level), meter, false);
        // This rectangle samples the left bar; the one lower down samples the right bar.
        const auto bar = pictures::averageColour (image, { 10.0f, 4.0f, 20.0f, 6.0f });
        EXPECT_TRUE (c.red ? nearer (bar, red, white) : nearer (bar, white, red)) << bar.toDisplayString (true);
        // The silent right channel has no bar: its glass stays dark.
        EXPECT_LT (pictures::averageColour (image, { 10.0f, 22.0f, 20.0f, 6.0f }).getBrightness(), 0.2f);
    }

    struct Readout { float left; float right; const char* text; };
    // The readout follows the higher of the two holds; -59.5 still counts as the floor while -59.4
    // is shown.
    const Readout readouts[] = { { -60.0f, -60.0f, "-inf dB" }, { -59.5f, -70.0f, "-inf dB" }, { -59.4f, -60.0f, "-59.4 dB" },
                                 { -12.0f, -3.2f, "-3.2 dB" }, { 2.0f, -6.0f, "2.0 dB" } };
    for (const auto& r : readouts)
    {
        meter.setValues (-60.0f, -60.0f, r.left, r.right);
        EXPECT_EQ (meter.getReadout(), r.text);
    }
}

TEST (OutputMeter, PicturesOfLevelsWithHoldMarks)
{
    struct Look { const char* name; float left, right, leftHold, rightHold; };
    const Look looks[] = { { "meter-silent", -60.0f, -60.0f, -60.0f, -60.0f },
                           { "meter-playing", -9.0f, -14.0f, -4.5f, -8.0f },
                           { "meter-clipping", 3.0f, -1.0f, 3.0f, -0.5f } };
    OutputMeter meter;
    meter.setSize (64, 48);
    for (const auto& look : looks)
    {
        meter.setValues (look.left, look.right, look.leftHold, look.rightHold);
        const auto image = widgettest::pictureOnMetal (look.name, meter, false);
        if (look.leftHold > -60.0f)
        {
            // The yellow hold mark is 2 px wide at the hold's place on the -60..+6 dB scale.
            const float x = (look.leftHold + 60.0f) / 66.0f * 64.0f;
            EXPECT_TRUE (pictures::coloursNear (pictures::pixel (image, x, 7.0f), juce::Colour (0xffffd21a), 40));
        }
    }
}
