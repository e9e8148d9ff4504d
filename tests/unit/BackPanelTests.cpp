// The back of the machine: eleven cards on their plates and the maker's plate, drawn once per size
// and scale; and the turn that squeezes one side into the other.

#include "FakeSoundCards.h"
#include "WidgetTesting.h"

#include "widgets/BackPanel.h"
#include "widgets/FlipOverlay.h"
#include "widgets/ZumbrelLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
struct BackFixture
{
    ZumbrelLookAndFeel look;
    fake::SoundCards machine;
    // Declared after look and machine, so those two are built first and the panel is built from
    // the machine.
    BackPanel panel { machine };

    BackFixture()
    {
        panel.setLookAndFeel (&look);
        panel.setBounds (0, 0, 1376, 638);
        // Drawing the scopes is waited for up to 20 s, and the cards are refreshed again so they
        // show what was finished.
        panel.refreshCards();
        EXPECT_TRUE (panel.scopes().waitUntilIdle (20000));
        panel.refreshCards();
    }
};

juce::Image solid (juce::Colour colour, int w = 200, int h = 100)
{
    // Cleared to transparent, then painted fully with the colour.
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics (image).fillAll (colour);
    return image;
}
} // namespace

TEST (BackPanel, ElevenCardsInSoundOrderOnTwelveEqualCells)
{
    BackFixture f;
    ASSERT_EQ (f.panel.numCards(), 11);
    // Twelve cells but only eleven cards: the last cell has no card, so only cells 0..10 are
    // matched to a card.
    for (int i = 0; i < 12; ++i)
    {
        const auto cell = f.panel.cell (i);
        // Each cell is 334 × 202 inside the 1376 × 638 panel, and no two overlap.
        EXPECT_EQ (cell.getWidth(), 334);
        EXPECT_EQ (cell.getHeight(), 202);
        EXPECT_TRUE (f.panel.getLocalBounds().contains (cell)) << i;
        for (int j = 0; j < i; ++j)
            EXPECT_FALSE (cell.intersects (f.panel.cell (j))) << i << " and " << j;
        if (i < 11)
        {
            EXPECT_EQ (f.panel.card (i).getSound(), i);
            EXPECT_EQ (f.panel.card (i).getBounds(), cell);
        }
    }

    // A card's click reaches the panel's callbacks with the card's own sound.
    int selected = -1, menuSound = -1;
    juce::Component* menuCard = nullptr;
    f.panel.onSelect = [&] (int s) { selected = s; };
    f.panel.onMenu = [&] (int s, juce::Component& c, juce::Rectangle<int>) { menuSound = s, menuCard = &c; };
    // Clicks at (60, 12) within a card; a left click on card 7 must select sound 7, a right click
    // on card 4 must open the menu for sound 4 with that card as its component.
    widgettest::click (f.panel.card (7), 60.0f, 12.0f);
    widgettest::click (f.panel.card (4), 60.0f, 12.0f, widgettest::right);
    EXPECT_EQ (selected, 7);
    EXPECT_EQ (menuSound, 4);
    EXPECT_EQ (menuCard, &f.panel.card (4));
}

TEST (BackPanel, LooksLikeTheBackOfTheMachine)
{
    BackFixture f;
    // A 30000-sample decaying sine in sound 0's table, played as its source from a start of 45, so
    // card 0 shows a real sample instead of the fake default.
    f.machine.table[0][0] = fake::SoundCards::makeSample (30000, 44100.0, "/kits/909 kick.wav", [] (int i)
    {
        return 0.9f * std::sin (0.015f * (float) i) * std::exp (-0.00012f * (float) i);
    });
    f.machine.set (0, "source", 1.0f);
    f.machine.set (0, "sstart", 45.0f);
    f.panel.refreshCards();
    ASSERT_TRUE (f.panel.scopes().waitUntilIdle (20000));
    f.panel.refreshCards();

    // Rendered at 0.8 and 1.0 and saved, to be looked at.
    pictures::save (pictures::render (f.panel, 0.8f), "back-panel@0.8");
    const auto image = pictures::render (f.panel, 1.0f);
    pictures::save (image, "back-panel");

    // Dark plates under the cards, the light maker's plate with dark print in the last cell.
    const auto plate = f.panel.cell (BackPanel::makersPlate).toFloat();
    // An 8-pixel strip 120 pixels down the maker's plate, 12 pixels in from its edges, must be
    // light.
    EXPECT_GT (widgettest::brightness (pictures::averageColour (image, plate.reduced (12.0f).withHeight (8.0f).translated (0, 120))), 0.75f);
    int print = 0;
    // Counts dark pixels (brightness under 0.3) in the plate's print area, 14 to 90 pixels down
    // and 18 pixels in from each side.
    for (int y = (int) plate.getY() + 14; y < (int) plate.getY() + 90; ++y)
        for (int x = (int) plate.getX() + 18; x < (int) plate.getRight() - 18; ++x)
            print += widgettest::brightness (image.getPixelAt (x, y)) < 0.3f ? 1 : 0;
    EXPECT_GT (print, 800) << "the maker's print";
    for (int i = 0; i < 11; ++i)
    {
        const auto cell = f.panel.cell (i).toFloat();
        // A 100 × 6 strip 200 pixels in and 124 down, below the scope, must be the dark plate.
        EXPECT_LT (widgettest::brightness (pictures::averageColour (image, { cell.getX() + 200, cell.getY() + 124, 100, 6 })), 0.25f)
            << "plate " << i;
        // A trace in every card's scope.
        EXPECT_GT (widgettest::brightness (pictures::averageColour (image, { cell.getX() + 10, cell.getY() + 34, cell.getWidth() - 20, 78 })),
                   0.08f) << "scope " << i;
    }
}

TEST (BackPanel, BackgroundIsKeptUntilTheScaleMovesByMoreThanAHundredth)
{
    BackFixture f;
    pictures::render (f.panel, 1.0f);
    const auto first = f.panel.background().image();
    ASSERT_TRUE (first.isValid());
    // Drawn at panel width times scale: 1376 at 1.0, so 1500 for 1000 at 1.5 further down.
    EXPECT_EQ (first.getWidth(), 1376);

    struct Step
    {
        float scale;
        bool redrawn;
    };
    // Compared with the scale it was last drawn at, 1.0: 1.01 is a hundredth away and 0.995 half
    // of one, so both keep it, even though 0.995 is 0.015 from 1.01; 1.02 and 1.5 draw it again.
    const Step steps[] { { 1.0f, false }, { 1.01f, false }, { 0.995f, false }, { 1.02f, true }, { 1.5f, true } };
    auto previous = first;
    for (const auto& s : steps)
    {
        pictures::render (f.panel, s.scale);
        const auto now = f.panel.background().image();
        EXPECT_EQ (now.getPixelData() != previous.getPixelData(), s.redrawn) << s.scale;
        previous = now;
    }

    f.panel.setSize (1000, 500);
    pictures::render (f.panel, 1.5f);
    // A new size draws it again even at the scale it was last drawn at.
    EXPECT_NE (f.panel.background().image().getPixelData(), previous.getPixelData()) << "a new size draws it again";
    EXPECT_EQ (f.panel.background().image().getWidth(), 1500);
}

TEST (FlipOverlay, SqueezesOneSideIntoTheOther)
{
    FlipOverlay overlay;
    overlay.setSize (400, 200);
    overlay.fromImage = solid (juce::Colour (0xffd00000));
    overlay.toImage = solid (juce::Colour (0xff0000d0));

    struct Moment
    {
        float progress;
        juce::Colour centre;
        float squeeze;
    };
    // At 0.25 and 0.75 the squeeze is not checked (0 stands for unchecked); only the centre colour
    // shows which side is up: the first before half way, the second after.
    const Moment moments[] {
        { 0.0f, juce::Colour (0xffd00000), 1.0f },
        { 0.25f, juce::Colour (0xffd00000), 0.0f },
        { 0.75f, juce::Colour (0xff0000d0), 0.0f },
        { 1.0f, juce::Colour (0xff0000d0), 1.0f },
    };
    for (const auto& m : moments)
    {
        overlay.setProgress (m.progress);
        const auto image = pictures::render (overlay, 1.0f);
        const float sx = FlipOverlay::squeezeAt (m.progress);
        if (m.squeeze > 0.0f)
        {
            EXPECT_FLOAT_EQ (sx, m.squeeze) << m.progress;
        }
        // Full width means no shade; at 0.002 the shade is 0.65 × 0.998.
        const auto shade = 0.65f * (1.0f - sx);
        const auto expected = m.centre.interpolatedWith (juce::Colours::black, shade);
        EXPECT_TRUE (pictures::coloursNear (pictures::pixel (image, 200, 100), expected, 6)) << m.progress;

        // Outside the squeezed picture only the black ground shows.
        const float left = (1.0f - sx) * 200.0f;
        if (left > 4.0f)
        {
            EXPECT_TRUE (pictures::coloursNear (pictures::pixel (image, left - 3.0f, 100), juce::Colour (0xff050506), 2)) << m.progress;
        }
        // Taller as it narrows: 4.5 % at the edge-on moment.
        const float top = (1.0f - (1.0f + 0.045f * (1.0f - sx))) * 100.0f;
        EXPECT_FALSE (pictures::coloursNear (pictures::pixel (image, 200, std::max (0.0f, top + 1.0f)), juce::Colour (0xff050506), 2))
            << m.progress;
    }

    // At half way the plate is a sliver, 4.5 % taller, shaded 0.65 x (1 - 0.002).
    overlay.setProgress (0.5f);
    EXPECT_FLOAT_EQ (FlipOverlay::squeezeAt (0.5f), 0.002f);
    const auto half = pictures::render (overlay, 1.0f);
    // The sliver is about 0.8 pixels wide (0.002 × 400), so 50 pixels left of centre is ground.
    EXPECT_TRUE (pictures::coloursNear (pictures::pixel (half, 150, 100), juce::Colour (0xff050506), 2));
    pictures::save (pictures::render (overlay, 1.0f), "flip-half");
}

TEST (FlipOverlay, AMissingPictureLeavesTheGroundAlone)
{
    FlipOverlay overlay;
    overlay.setSize (100, 50);
    overlay.toImage = solid (juce::Colours::white);
    overlay.setProgress (0.1f);
    const auto image = pictures::render (overlay, 1.0f);
    // At 0.1 the side shown is the unset first picture, so the centre and both corners are exactly
    // the ground colour.
    for (const auto& at : { juce::Point<float> (50, 25), juce::Point<float> (5, 5), juce::Point<float> (95, 45) })
        EXPECT_TRUE (pictures::coloursNear (pictures::pixel (image, at.x, at.y), juce::Colour (0xff050506), 0));
}

TEST (FlipOverlay, ATurnLastsItsTimeThenLetsThePicturesGo)
{
    FlipOverlay overlay;
    overlay.setSize (100, 50);
    int finished = 0;
    overlay.onFinished = [&] { ++finished; };
    overlay.start (solid (juce::Colours::red), solid (juce::Colours::blue));
    EXPECT_TRUE (overlay.isTurning());
    EXPECT_EQ (overlay.getProgress(), 0.0f);

    const auto began = juce::Time::getMillisecondCounterHiRes();
    // The dispatch loop drives the turn; it is given up after 3 s so a stuck turn fails rather
    // than hangs.
    while (overlay.isTurning() && juce::Time::getMillisecondCounterHiRes() - began < 3000.0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    const auto took = juce::Time::getMillisecondCounterHiRes() - began;
    EXPECT_EQ (finished, 1);
    EXPECT_EQ (overlay.getProgress(), 1.0f);
    // Allows 20 ms of timer slack below the nominal time of a turn.
    EXPECT_GE (took, FlipOverlay::turnMilliseconds - 20.0);
    // Both pictures are released once the turn ends.
    EXPECT_FALSE (overlay.fromImage.isValid());
    EXPECT_FALSE (overlay.toImage.isValid());
}
