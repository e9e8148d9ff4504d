// The machine's look: embedded resources, the theme's drawing helpers and the look-and-feel.
// Every picture is also written to build/test-artefacts/pictures at display scales 1 and 0.8.

#include "PictureTesting.h"

#include "widgets/PopupMenus.h"
#include "widgets/Theme.h"
#include "widgets/ZumbrelLookAndFeel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{
using pictures::coloursNear;

const juce::Colour lightGround { 0xffecebe7 }; // a light plate's middle
const juce::Colour darkGround { 0xff18181b };

// Renders at scale 1 and 0.8, keeps both pictures and returns the one at scale 1.
juce::Image picture (const juce::String& name, int width, int height, const std::function<void (juce::Graphics&)>& paint,
                     juce::Colour background = lightGround)
{
    // The 0.8 render is only saved, under the name with "@0.8" added; the checks use the scale-1
    // image, so their pixel coordinates are the drawing's own units.
    pictures::save (pictures::render (width, height, 0.8f, paint, background), name + "@0.8");
    const auto image = pictures::render (width, height, 1.0f, paint, background);
    pictures::save (image, name);
    return image;
}

// The same pair of renders for a component, at its own bounds.
juce::Image picture (const juce::String& name, juce::Component& component, juce::Colour background = lightGround)
{
    pictures::save (pictures::render (component, 0.8f, background), name + "@0.8");
    const auto image = pictures::render (component, 1.0f, background);
    pictures::save (image, name);
    return image;
}

// True when `actual` is closer to `to` than to `than`; used where an antialiased pixel can only be
// judged by which of two colours it leans to.
bool nearer (juce::Colour actual, juce::Colour to, juce::Colour than)
{
    return pictures::colourDistance (actual, to) < pictures::colourDistance (actual, than);
}
} // namespace

TEST (Theme, FontIsTheEmbeddedBoldTypeface)
{
    // One embedded typeface at any size. The look-and-feel sets its own heights: 11 for text
    // buttons even when given a button 24 high, 11.5 for combo boxes and 13 for popup menus.
    const auto font = theme::font (20.0f);
    EXPECT_EQ (font.getTypefaceName(), "League Spartan");
    ASSERT_NE (font.getTypefacePtr(), nullptr);
    EXPECT_EQ (font.getTypefacePtr()->getName(), "League Spartan") << "no system fallback";
    EXPECT_TRUE (font.isBold());
    EXPECT_FLOAT_EQ (font.getHeight(), 20.0f);
    // Compares typeface pointers, so both sizes must come from one shared typeface object.
    EXPECT_EQ (font.getTypefacePtr(), theme::font (9.0f).getTypefacePtr()) << "every font shares one typeface";

    ZumbrelLookAndFeel lnf;
    juce::TextButton button;
    juce::ComboBox box;
    EXPECT_FLOAT_EQ (lnf.getTextButtonFont (button, 24).getHeight(), 11.0f);
    EXPECT_FLOAT_EQ (lnf.getComboBoxFont (box).getHeight(), 11.5f);
    EXPECT_FLOAT_EQ (lnf.getPopupMenuFont().getHeight(), 13.0f);
    EXPECT_EQ (lnf.getPopupMenuFont().getTypefacePtr(), font.getTypefacePtr());
}

TEST (Theme, LogoCutOutRecoloursInkOverATransparentGround)
{
    const auto logo = theme::logo();
    ASSERT_EQ (logo.getWidth(), 512);
    ASSERT_EQ (logo.getHeight(), 512);
    // The source logo is ink on an opaque white ground.
    EXPECT_EQ (logo.getPixelAt (0, 0), juce::Colours::white);

    // Three colours, a dark, a light and a red, show that the cut-out takes whichever colour it is
    // asked for.
    for (const auto colour : { juce::Colour (0xff111113), juce::Colour (0xfff6f5f1), juce::Colour (0xffd8462c) })
    {
        const auto cutOut = theme::logoCutOut (colour);
        ASSERT_EQ (cutOut.getBounds(), logo.getBounds());
        EXPECT_EQ (cutOut.getPixelAt (0, 0).getAlpha(), 0) << "white ground turns transparent";
        EXPECT_EQ (cutOut.getPixelAt (511, 511).getAlpha(), 0);
        // The middle of the tallest bar is solid 0xff111113 ink: 93% from white.
        const auto ink = cutOut.getPixelAt (152, 256);
        // 238 is 93% of 255: the ink's coverage becomes alpha, and the pixel takes the requested
        // colour, within 2.
        EXPECT_TRUE (coloursNear (ink, colour.withAlpha ((juce::uint8) 238), 2));
    }
}

TEST (Theme, BrushedTextureIsTheSamePictureEveryTime)
{
    // The texture handed out must equal a freshly made one and a recorded digest, so the grain
    // comes out the same on every run.
    const auto texture = theme::brushedTexture();
    ASSERT_EQ (texture.getWidth(), 512);
    ASSERT_EQ (texture.getHeight(), 256);

    const auto digest = [] (const juce::Image& image) {
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        // FNV-1a over every byte of the bitmap (lineStride times height, so row padding is
        // included), returned as hex.
        juce::uint64 hash = 14695981039346656037ull; // FNV-1a
        for (int i = 0; i < data.lineStride * data.height; ++i)
            hash = (hash ^ data.data[i]) * 1099511628211ull;
        return juce::String::toHexString ((juce::int64) hash);
    };
    EXPECT_EQ (digest (theme::makeBrushedTexture()), digest (texture));
    // The grain of seed 909 as first made; a change here means every plate looks different.
    EXPECT_EQ (digest (texture), "fc1c731b80423474");

    // The strongest alpha over all pixels: 51 is 20% of 255, and a value above zero shows that
    // some grain is drawn.
    int strongest = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 512; ++x)
            strongest = std::max (strongest, (int) texture.getPixelAt (x, y).getAlpha());
    EXPECT_LE (strongest, 51) << "the grain never goes beyond 20% white or black";
    EXPECT_GT (strongest, 0);
}

TEST (Theme, PlatesCarryFourScrewsThatNeverTurn)
{
    // The screws sit 8 px in from each corner of r, at {18, 18} to {222, 92}, matching drawPlate's
    // last argument of 8.
    const juce::Rectangle<float> r (10.0f, 10.0f, 220.0f, 90.0f);
    const auto lightPlate = picture ("plate-light", 240, 110, [&] (juce::Graphics& g) {
        theme::drawPlate (g, r, 7.0f, false, 3.4f, 8.0f);
        theme::drawPanelTitle (g, r, "GROOVE");
    });
    const auto darkPlate = picture ("plate-dark", 240, 110, [&] (juce::Graphics& g) {
        theme::drawPlate (g, r, 10.0f, true, 3.4f, 8.0f);
    }, lightGround);
    const auto bare = picture ("plate-dark-no-screws", 240, 110, [&] (juce::Graphics& g) {
        theme::drawPlate (g, r, 10.0f, true, 0.0f, 8.0f);
    }, lightGround);

    // Brushed metal: light around 0xecebe7 in the middle, dark around 0x1b1b1e, grain within 20%.
    EXPECT_TRUE (coloursNear (pictures::averageColour (lightPlate, { 120, 70, 60, 20 }), juce::Colour (0xffe9e8e4), 14));
    EXPECT_TRUE (coloursNear (pictures::averageColour (darkPlate, { 120, 70, 60, 20 }), juce::Colour (0xff171719), 14));
    // The panel title's bar under its first letters.
    EXPECT_TRUE (coloursNear (pictures::pixel (lightPlate, 30, 37), juce::Colour (0xff111113), 8));

    // The plate at screw radius 0 differs from the screwed one exactly around the four screws.
    const juce::Point<float> screws[] = { { 18, 18 }, { 222, 18 }, { 18, 92 }, { 222, 92 } };
    // Counts the pixels that differ by more than 12 between the plates with and without screws,
    // sorted by whether the pixel's centre lies within 6 px of a screw.
    int nearScrews = 0, elsewhere = 0;
    for (int y = 0; y < bare.getHeight(); ++y)
        for (int x = 0; x < bare.getWidth(); ++x)
            if (pictures::colourDistance (bare.getPixelAt (x, y), darkPlate.getPixelAt (x, y)) > 12)
            {
                // Adding 0.5 puts the point at the pixel's centre.
                const juce::Point<float> p ((float) x + 0.5f, (float) y + 0.5f);
                const bool near = std::any_of (std::begin (screws), std::end (screws),
                                               [p] (auto c) { return c.getDistanceFrom (p) < 6.0f; });
                ++(near ? nearScrews : elsewhere);
            }
    // More than 12 differing pixels per screw on average, and none anywhere else.
    EXPECT_GT (nearScrews, 4 * 12);
    EXPECT_EQ (elsewhere, 0);

    // Four different slot angles, and a repaint draws the very same picture.
    std::set<float> angles;
    // screwSlotAngle is given only the screw's position, so each screw keeps one angle; four
    // positions must give four angles.
    for (const auto c : screws)
        angles.insert (theme::screwSlotAngle (c));
    EXPECT_EQ (angles.size(), 4u);
    // A second render must match pixel for pixel, so neither the slot angles nor the grain change
    // between paints.
    const auto again = pictures::render (240, 110, 1.0f, [&] (juce::Graphics& g) {
        theme::drawPlate (g, r, 10.0f, true, 3.4f, 8.0f);
    }, lightGround);
    for (int y = 0; y < again.getHeight(); ++y)
        for (int x = 0; x < again.getWidth(); ++x)
            ASSERT_EQ (again.getPixelAt (x, y), darkPlate.getPixelAt (x, y)) << x << ", " << y;
}

TEST (Theme, DisplayIsRecessedBlackGlass)
{
    // The glass spans y 10 to 40; y 34 is 24 of 30 pixels down, hence the 0.8 point of the
    // gradient.
    const auto image = picture ("display", 140, 50, [] (juce::Graphics& g) {
        theme::drawDisplay (g, { 10.0f, 10.0f, 120.0f, 30.0f });
    });
    // Lower half of the glass: the gradient from 0x060607 to 0x17171a, no reflection.
    EXPECT_TRUE (coloursNear (pictures::pixel (image, 70, 34), juce::Colour (0xff060607).interpolatedWith (juce::Colour (0xff17171a), 0.8f), 3));
    // The top edge sits in the shadow, the lip under the glass catches the light.
    EXPECT_LT (pictures::pixel (image, 70, 10).getBrightness(), 0.03f);
    // y 40 is the glass's bottom edge.
    EXPECT_GT (pictures::pixel (image, 70, 40).getBrightness(), lightGround.getBrightness());
}

TEST (Theme, KeysShadeTheirColourAndWashOutWhenDisabled)
{
    struct Case { const char* name; juce::Colour colour; bool pressed, enabled; };
    const Case cases[] = {
        { "idle", theme::colours::keyIdle, false, true },
        { "on", theme::colours::keyOn, false, true },
        { "accent", theme::colours::accent, false, true },
        { "red", theme::keyColours[0], false, true },
        { "orange", theme::keyColours[1], false, true },
        { "yellow", theme::keyColours[2], false, true },
        { "cream", theme::keyColours[3], false, true },
        { "ghost-pressed", juce::Colour (0xff35353a), true, true },
        { "disabled-red", theme::keyColours[0], false, false },
    };

    // Nine keys 40 px apart make an image 370 by 50; each key is 32 by 30, starting at x 10 + 40
    // i, y 10.
    const auto image = picture ("keys", 10 + 40 * (int) std::size (cases), 50, [&] (juce::Graphics& g) {
        for (size_t i = 0; i < std::size (cases); ++i)
            theme::drawKey (g, { 10.0f + 40.0f * (float) i, 10.0f, 32.0f, 30.0f }, 4.5f, cases[i].colour,
                            cases[i].pressed, cases[i].enabled);
    });

    // What a user sees of each key: its own colour in the middle, lit from above (the top of the
    // cap brighter than its foot), a pressed key sitting lower, a disabled one washed towards grey
    // and casting a fainter shadow.
    const auto at = [&] (size_t i, float x, float y) { return pictures::pixel (image, 10.0f + 40.0f * (float) i + x, y); };
    // The grey that the disabled key is measured against.
    const juce::Colour grey (0xffcfcec9);
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.name);
        // x 16, y 25 is the key's middle: half of 32 across, and halfway between y 10 and y 40.
        const auto middle = at (i, 16.0f, 25.0f);
        // Only enabled keys are held to their own colour; the disabled one is checked against grey
        // below.
        if (c.enabled)
        {
            EXPECT_TRUE (coloursNear (middle, c.colour, 24));
        }
        // The cap's top at y 13 is brighter than its foot at y 37 for every case, pressed and
        // disabled included.
        EXPECT_GT (at (i, 16.0f, 13.0f).getPerceivedBrightness(), at (i, 16.0f, 37.0f).getPerceivedBrightness());
    }

    // A case's position found by its name, so the checks below do not depend on the order of the
    // table.
    const auto index = [&] (const char* name) {
        return (size_t) (std::find_if (std::begin (cases), std::end (cases), [name] (const Case& c) { return juce::String (c.name) == name; })
                         - std::begin (cases));
    };
    const auto red = index ("red"), disabled = index ("disabled-red");
    // Washed: the disabled red lies nearer the grey than the enabled red does, yet stays more than
    // 20 away from it.
    EXPECT_LT (pictures::colourDistance (at (disabled, 16.0f, 25.0f), grey), pictures::colourDistance (at (red, 16.0f, 25.0f), grey));
    EXPECT_GT (pictures::colourDistance (at (disabled, 16.0f, 25.0f), grey), 20) << "washed, not grey";
    // The shadow just under the key's foot: fainter under the disabled key.
    EXPECT_GT (at (disabled, 16.0f, 41.5f).getPerceivedBrightness(), at (red, 16.0f, 41.5f).getPerceivedBrightness());

    // Pressed, the cap's top edge sits lower: where the idle key's top edge is, the pressed key
    // still shows the lighter ground above it.
    const auto pressed = index ("ghost-pressed");
    // An unpressed key of the same ghost colour drawn alone at x 10, so its pixel at x 26 matches
    // x 16 of the pressed key.
    const auto ghostIdle = pictures::render (50, 50, 1.0f, [] (juce::Graphics& g) {
        theme::drawKey (g, { 10.0f, 10.0f, 32.0f, 30.0f }, 4.5f, juce::Colour (0xff35353a), false, true);
    }, lightGround);
    // At y 10.3, just under the top of the key's rectangle, the pressed key must be brighter by
    // more than 0.1 than the idle key.
    EXPECT_GT (at (pressed, 16.0f, 10.3f).getPerceivedBrightness(), pictures::pixel (ghostIdle, 26.0f, 10.3f).getPerceivedBrightness() + 0.1f);
}

TEST (Theme, WordmarkLettersAreChromeAtTheCapHeight)
{
    // y is the cap top the letters are checked against, and h is the height passed to
    // drawWordmark.
    const float x = 12.0f, y = 14.0f, h = 28.0f;
    float end = 0.0f;
    // drawWordmark returns the x where the letters end; the paint stores it in `end`.
    const auto image = picture ("wordmark", 250, 56, [&] (juce::Graphics& g) {
        theme::drawPlate (g, { 2.0f, 2.0f, 246.0f, 52.0f }, 5.0f, true, 0.0f, 0.0f);
        end = theme::drawWordmark (g, x, y, h, true);
    }, darkGround);
    // The variant with false, on a light ground, is only saved.
    pictures::save (pictures::render (250, 56, 1.0f, [&] (juce::Graphics& g) { theme::drawWordmark (g, x, y, h, false); },
                                      juce::Colour (0xfff1f0ec)),
                    "wordmark-on-light");

    // The width drawn matches wordmarkWidth(h) and is more than 4 h, that is 112 px.
    EXPECT_FLOAT_EQ (end - x, theme::wordmarkWidth (h));
    EXPECT_GT (end - x, 4.0f * h);

    // The brightest pixel in whole-pixel steps over the rows from top to bottom, across the
    // letters from x to end.
    const auto brightest = [&] (float top, float bottom) {
        float best = 0.0f;
        for (float py = top; py < bottom; py += 1.0f)
            for (float px = x; px < end; px += 1.0f)
                best = std::max (best, pictures::pixel (image, px, py).getBrightness());
        return best;
    };
    // Chrome fills the cap height and nothing of the letters stands above the cap top.
    EXPECT_GT (brightest (y + 1.0f, y + 3.0f), 0.9f);
    // Three to six pixels above the cap top, only dark plate may show.
    EXPECT_LT (brightest (y - 6.0f, y - 3.0f), 0.35f);
}

TEST (LookAndFeel, SetsTheStockControlsColours)
{
    ZumbrelLookAndFeel lnf;
    // The ARGB value expected for each JUCE colour id.
    const std::pair<int, juce::uint32> expected[] = {
        { juce::PopupMenu::backgroundColourId, 0xff111113 },       { juce::PopupMenu::textColourId, 0xfff6f5f1 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xffffd21a }, { juce::PopupMenu::highlightedTextColourId, 0xff111113 },
        { juce::ComboBox::textColourId, 0xff111113 },              { juce::TooltipWindow::backgroundColourId, 0xff111113 },
        { juce::TooltipWindow::textColourId, 0xfff6f5f1 },         { juce::TooltipWindow::outlineColourId, 0xff111113 },
        { juce::AlertWindow::backgroundColourId, 0xfffbfaf8 },     { juce::AlertWindow::textColourId, 0xff111113 },
        { juce::AlertWindow::outlineColourId, 0xff111113 },        { juce::TextEditor::backgroundColourId, 0xffffffff },
        { juce::TextEditor::textColourId, 0xff111113 },            { juce::TextEditor::outlineColourId, 0xffc8c7c2 },
        { juce::TextEditor::focusedOutlineColourId, 0xff111113 },
    };
    // On failure, the message names the colour id in hex.
    for (const auto& [id, argb] : expected)
        EXPECT_EQ (lnf.findColour (id).getARGB(), argb) << "colour id 0x" << juce::String::toHexString (id);
}

TEST (LookAndFeel, KnobValueArcRunsFromItsOrigin)
{
    ZumbrelLookAndFeel lnf;
    // arcAt and clearAt are fractions of the travel from the start angle to the end angle; -1
    // skips the arc check where the arc has no length. Worked: bipolar-low at 0.25 draws from the
    // middle, 0.5, down to 0.25, so 0.4 shows and 0.6 is clear; bipolar-high at 0.9 shows at 0.7
    // and clears 0.3.
    struct Case { const char* name; bool bipolar, onDark; double value; float arcAt, clearAt; };
    // Positions along the travel (0 start, 1 end) where the value arc must and must not show.
    const Case cases[] = {
        { "unipolar-zero", false, false, 0.0, -1.0f, 0.1f },
        { "unipolar", false, false, 0.75, 0.3f, 0.9f },
        { "unipolar-dark", false, true, 0.75, 0.3f, 0.9f },
        { "bipolar-middle", true, false, 0.5, -1.0f, 0.45f },
        { "bipolar-low", true, true, 0.25, 0.4f, 0.6f },
        { "bipolar-high", true, false, 0.9, 0.7f, 0.3f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        knob.setLookAndFeel (&lnf);
        knob.setRange (0.0, 1.0);
        knob.setValue (c.value, juce::dontSendNotification);
        // The look-and-feel reads these component properties when it draws.
        knob.getProperties().set ("bipolar", c.bipolar);
        knob.getProperties().set ("onDark", c.onDark);
        knob.setBounds (0, 0, 60, 60);
        const auto image = picture (juce::String ("knob-") + c.name, knob, c.onDark ? darkGround : lightGround);
        knob.setLookAndFeel (nullptr);

        const auto params = knob.getRotaryParameters();
        // A point 29 px from the centre of the 60 px knob, near its rim; angles run clockwise from
        // straight up, hence sin for x and minus cos for y.
        const auto arcPoint = [&] (float travel) {
            const float a = params.startAngleRadians + travel * (params.endAngleRadians - params.startAngleRadians);
            return pictures::pixel (image, 30.0f + 29.0f * std::sin (a), 30.0f - 29.0f * std::cos (a));
        };
        // The arc and track colours differ between the light and dark grounds.
        const juce::Colour arc (c.onDark ? 0xffffd21a : 0xff111113), track (c.onDark ? 0xff3a3a3f : 0xffd8d7d2);
        if (c.arcAt >= 0.0f)
        {
            EXPECT_TRUE (nearer (arcPoint (c.arcAt), arc, track)) << arcPoint (c.arcAt).toDisplayString (true);
        }
        EXPECT_TRUE (nearer (arcPoint (c.clearAt), track, arc)) << arcPoint (c.clearAt).toDisplayString (true);
        // The pointer, paper white, reaches out along the value's angle near the cap's edge.
        const float a = params.startAngleRadians + (float) c.value * (params.endAngleRadians - params.startAngleRadians);
        EXPECT_GT (pictures::pixel (image, 30.0f + 14.0f * std::sin (a), 30.0f - 14.0f * std::cos (a)).getBrightness(), 0.7f);
    }
}

TEST (LookAndFeel, KnobCapCanCarryTheLogo)
{
    ZumbrelLookAndFeel lnf;
    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    knob.setLookAndFeel (&lnf);
    knob.setBounds (0, 0, 90, 90);
    // At its minimum, so the pointer sits in the same place in both pictures.
    knob.setValue (knob.getMinimum(), juce::dontSendNotification);
    const auto plain = picture ("knob-large", knob);
    // The same knob with the logo property set, drawn on the dark ground.
    knob.getProperties().set ("logo", true);
    const auto withLogo = picture ("knob-logo", knob, darkGround);
    knob.setLookAndFeel (nullptr);

    // The logo's tall bar sits left of the centre, where the plain cap is dark.
    EXPECT_LT (pictures::pixel (plain, 40.0f, 45.0f).getBrightness(), 0.25f);
    // x 40, y 45 lies 5 px left of the centre of the 90 px cap.
    EXPECT_GT (pictures::pixel (withLogo, 40.0f, 45.0f).getBrightness(), 0.8f);
}

TEST (LookAndFeel, KnurlTicksStayBetween24And64)
{
    // The table fits 1.2 ticks per pixel of diameter, held between 24 and 64: 40 gives 48 and 50
    // gives 60; 10 would give 12 and is raised to 24; 200 would give 240 and is cut to 64.
    const std::pair<float, int> cases[] = { { 10.0f, 24 }, { 20.0f, 24 }, { 40.0f, 48 }, { 50.0f, 60 }, { 200.0f, 64 } };
    for (const auto& [diameter, ticks] : cases)
        EXPECT_EQ (ZumbrelLookAndFeel::knurlTickCount (diameter), ticks) << diameter;
}

TEST (LookAndFeel, TextButtonsAreKeys)
{
    ZumbrelLookAndFeel lnf;
    using namespace theme::colours;
    struct Case { const char* name; bool on, accent, enabled; juce::Colour key, face; };
    // Each case sets the toggle state, the enabled state and the accent property, and names the
    // expected key colour and face colour (icon and text).
    const Case cases[] = {
        { "off", false, false, true, keyIdle, ink },
        { "on", true, false, true, keyOn, paper },
        { "accent-on", true, true, true, accent, ink },
        { "accent-off", false, true, true, keyIdle, ink },
        { "disabled", false, false, false, keyIdle, keyDisabledText },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::TextButton button;
        button.setLookAndFeel (&lnf);
        button.setBounds (0, 0, 44, 30);
        button.setToggleState (c.on, juce::dontSendNotification);
        button.setEnabled (c.enabled);
        button.getProperties().set ("accent", c.accent);
        // Drawn first with the stop icon, which is checked; then with text, which is only saved.
        button.getProperties().set ("icon", "stop");
        const auto image = picture (juce::String ("button-") + c.name, button);

        button.getProperties().remove ("icon");
        button.setButtonText ("EXPORT");
        picture (juce::String ("button-text-") + c.name, button);
        button.setLookAndFeel (nullptr);

        // The key in its named colour (washed towards grey when disabled).
        const auto body = pictures::pixel (image, 5.0f, 14.0f);
        if (c.enabled)
        {
            EXPECT_TRUE (coloursNear (body, c.key, 24));
        }
        else
        {
            // Disabled: the body must be nearer the disabled mix than the idle key colour itself
            // is.
            EXPECT_LT (pictures::colourDistance (body, keyDisabledMix), pictures::colourDistance (c.key, keyDisabledMix));
        }
        // The stop icon, 1 px down like text, in the face colour.
        EXPECT_TRUE (coloursNear (pictures::pixel (image, 22.0f, 15.0f), c.face, 2));
    }
}

TEST (LookAndFeel, IconsAndFontSizePicture)
{
    ZumbrelLookAndFeel lnf;
    juce::Component row;
    row.setBounds (0, 0, 300, 40);
    juce::OwnedArray<juce::TextButton> buttons;
    // Icon buttons 34 px wide and 38 apart from x 4; after five of them x is 194, and the text
    // button takes the rest of the 300 px row.
    int x = 4;
    for (const auto* icon : { "play", "stop", "gear", "undo", "redo" })
    {
        auto* b = buttons.add (new juce::TextButton());
        b->getProperties().set ("icon", icon);
        b->setBounds (x, 4, 34, 30);
        x += 38;
    }
    auto* big = buttons.add (new juce::TextButton ("LESSONS"));
    // The text button's font size is read from this property.
    big->getProperties().set ("fontSize", 15.0);
    big->setBounds (x, 4, 300 - x - 4, 30);
    for (auto* b : buttons)
        row.addAndMakeVisible (b);
    // Set on the parent only; the buttons inside draw with it as well.
    row.setLookAndFeel (&lnf);
    // The gear is the third button, so the check below looks at its centre: x 4 + 2 * 38 + 17 =
    // 97, y 4 + 15.5.
    const auto image = picture ("button-icons", row);
    row.setLookAndFeel (nullptr);

    // The gear's hole is 0xfbfaf8 in the middle of its dark disc.
    EXPECT_TRUE (coloursNear (pictures::pixel (image, 4 + 2 * 38 + 17, 4 + 15.5f), juce::Colour (0xfffbfaf8), 30));
}

TEST (LookAndFeel, ToggleButtonsAreTickBoxes)
{
    ZumbrelLookAndFeel lnf;
    struct Case { const char* name; bool ticked, onDark; juce::uint32 box; };
    // box is the colour expected at {5, 8} on the box. Ticked, the box turns dark on either
    // ground, and its middle at {9, 12} turns yellow.
    const Case cases[] = {
        { "light", false, false, 0xfffbfaf8 },
        { "light-ticked", true, false, 0xff111113 },
        { "dark", false, true, 0xff2a2a2e },
        { "dark-ticked", true, true, 0xff111113 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::ToggleButton toggle ("MIDI OUT");
        toggle.setLookAndFeel (&lnf);
        toggle.setBounds (0, 0, 100, 24);
        toggle.setToggleState (c.ticked, juce::dontSendNotification);
        toggle.getProperties().set ("onDark", c.onDark);
        const auto image = picture (juce::String ("toggle-") + c.name, toggle, c.onDark ? darkGround : lightGround);
        toggle.setLookAndFeel (nullptr);

        EXPECT_TRUE (coloursNear (pictures::pixel (image, 5.0f, 8.0f), juce::Colour (c.box), 2));
        const auto middle = pictures::pixel (image, 9.0f, 12.0f);
        EXPECT_TRUE (c.ticked ? coloursNear (middle, juce::Colour (0xffffd21a), 2) : coloursNear (middle, juce::Colour (c.box), 2));
    }
}

TEST (LookAndFeel, ComboBoxIsAKeyWithAnArrow)
{
    ZumbrelLookAndFeel lnf;
    juce::ComboBox box;
    box.setLookAndFeel (&lnf);
    // Ids start at 1, so id 2 selects "2 BARS".
    box.addItemList ({ "1 BAR", "2 BARS", "4 BARS" }, 1);
    box.setSelectedId (2, juce::dontSendNotification);
    box.setBounds (0, 0, 120, 26);
    const auto image = picture ("combo", box);

    // The combo box's text label, found among its children; the look-and-feel sets its bounds and
    // font.
    juce::Label* label = nullptr;
    for (auto* child : box.getChildren())
        if (auto* l = dynamic_cast<juce::Label*> (child))
            label = l;
    ASSERT_NE (label, nullptr);
    // 8, 1, 92, 24 inside 120 by 26 leaves the right-hand part of the box for the arrow.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (8, 1, 92, 24));
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 11.5f);
    box.setLookAndFeel (nullptr);

    // x 104, y 6 is on the key to the right of the label; x 106, y 11 is on the arrow.
    EXPECT_TRUE (coloursNear (pictures::pixel (image, 104, 6), theme::colours::keyIdle, 24));
    EXPECT_TRUE (coloursNear (pictures::pixel (image, 106, 11), juce::Colour (0xff111113), 8)) << "the arrow";
}

TEST (LookAndFeel, PopupMenuIsBlackWithAYellowHighlight)
{
    ZumbrelLookAndFeel lnf;
    const auto image = picture ("popup-menu", 180, 60, [&] (juce::Graphics& g) {
        lnf.drawPopupMenuBackground (g, 180, 60);
        // The booleans are separator, active, highlighted, ticked and has-submenu; only RENAME,
        // from y 30 to 54, is highlighted.
        lnf.drawPopupMenuItem (g, { 1, 4, 178, 24 }, false, true, false, false, false, "LOAD SAMPLE...", {}, nullptr, nullptr);
        lnf.drawPopupMenuItem (g, { 1, 30, 178, 24 }, false, true, true, false, false, "RENAME", {}, nullptr, nullptr);
    });

    // x 0 is the border, y 58 is background below the items, and {20, 42} lies inside RENAME.
    EXPECT_TRUE (coloursNear (pictures::pixel (image, 0, 30), juce::Colour (0xff222226), 2)) << "border";
    EXPECT_TRUE (coloursNear (pictures::pixel (image, 170, 58), juce::Colour (0xff111113), 2));
    EXPECT_TRUE (coloursNear (pictures::pixel (image, 20, 42), juce::Colour (0xffffd21a), 2)) << "highlighted item";
}

TEST (LookAndFeel, PanelTitleAndCornerResizer)
{
    ZumbrelLookAndFeel lnf;
    const auto untitled = pictures::render (60, 40, 1.0f, [] (juce::Graphics& g) { theme::drawPanelTitle (g, { 0, 0, 60, 40 }, {}); });
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ (untitled.getPixelAt (x, y).getAlpha(), 0) << "an empty title draws nothing, not even the bar";

    // Drawn on a transparent ground so that alpha can be checked: the grip sits in the
    // bottom-right corner at {13, 13}, and nothing is drawn at {3, 3}.
    const auto corner = picture ("corner-resizer", 16, 16, [&] (juce::Graphics& g) { lnf.drawCornerResizer (g, 16, 16, false, false); },
                                 juce::Colours::transparentBlack);
    EXPECT_TRUE (coloursNear (pictures::pixel (corner, 13.0f, 13.0f), juce::Colour (0x808a8a8f), 40));
    EXPECT_EQ (pictures::pixel (corner, 3.0f, 3.0f).getAlpha(), 0);
}

namespace
{
// Notes the areas a component was asked to repaint.
struct RepaintRecorder : juce::CachedComponentImage
{
    // Every area the component was asked to repaint; invalidateAll is recorded as one rectangle
    // far larger than any window.
    juce::RectangleList<int> asked;
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { asked.add ({ 0, 0, 1 << 20, 1 << 20 }); return true; }
    bool invalidate (const juce::Rectangle<int>& area) override { asked.add (area); return true; }
    void releaseResources() override {}
};
} // namespace

// A menu window that closes has the windows under it repaint the area it covered, and only that:
// without a compositor nothing else takes its picture off the panel.
TEST (LookAndFeel, AClosedMenuHasTheWindowsUnderItRepaintWhatItCovered)
{
    juce::Component window, elsewhere, menu;
    window.setBounds (0, 0, 400, 300);
    elsewhere.setBounds (500, 0, 200, 200);
    // setCachedComponentImage hands ownership of each recorder to its component; the raw pointers
    // are used only while those components live.
    auto* underMenu = new RepaintRecorder();
    auto* awayFromMenu = new RepaintRecorder();
    window.setCachedComponentImage (underMenu);
    elsewhere.setCachedComponentImage (awayFromMenu);
    for (auto* c : { &window, &elsewhere })
        c->setVisible (true);
    menu.setBounds (350, 60, 120, 80);   // reaches past the window's right edge
    menu.setVisible (true);
    underMenu->asked.clear();   // showing the windows repainted them whole
    awayFromMenu->asked.clear();

    // SafePointers let the window list skip any window that has been deleted by the time it is
    // asked for.
    const juce::Component::SafePointer<juce::Component> a (&window), b (&elsewhere);
    // The second argument returns the windows that may lie under the menu.
    menus::repaintUnderWhenClosed (menu, [a, b] {
        std::vector<juce::Component*> windows;
        for (auto* c : { a.getComponent(), b.getComponent() })
            if (c != nullptr)
                windows.push_back (c);
        return windows;
    });
    EXPECT_TRUE (underMenu->asked.isEmpty()) << "nothing while the menu is open";

    menu.setVisible (false);
    // The menu spans x 350 to 470 and y 60 to 140, and the window ends at x 400, so only the
    // overlap, 50 by 80, is asked for; `elsewhere` starts at x 500 and is not touched.
    EXPECT_EQ (underMenu->asked.getBounds(), juce::Rectangle<int> (350, 60, 50, 80));
    EXPECT_TRUE (awayFromMenu->asked.isEmpty());

    // Showing and hiding the menu again asks for nothing, so the arrangement covers a single
    // closing.
    underMenu->asked.clear();
    menu.setVisible (true);
    menu.setVisible (false);
    EXPECT_TRUE (underMenu->asked.isEmpty()) << "one closing, one repaint";

    // The look-and-feel takes care of every menu window made in its look.
    ZumbrelLookAndFeel lnf;
    juce::Component another;
    another.setVisible (true);
    // No checks follow: this only runs preparePopupMenuWindow and a hide on a plain component.
    lnf.preparePopupMenuWindow (another);
    another.setVisible (false);
}
