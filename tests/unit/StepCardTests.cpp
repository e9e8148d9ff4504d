// The step card: what it shows of a step, what each of its controls writes, one undo step per
// opening, closing it, and its picture.

#include "FakeMachine.h"
#include "FakeSounds.h"
#include "SyntheticMouse.h"
#include "WidgetTesting.h"

#include "widgets/StepCard.h"
#include "widgets/ZumbrelLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// The single step every card fixture opens.
constexpr int lane = 3, step = 5;

// Gives slot 0's lane 3, step 5, a velocity of 100 and settings that differ from the defaults, so
// each control's change and the RESET are visible. It then opens the card on that step.
struct CardFixture
{
    CardFixture()
    {
        auto p = store.pattern (0);
        p.lanes[lane].velocity[step] = 100;
        p.lanes[lane].steps[step] = { 40, 2, 5, 5, -10 };
        // put writes the pattern without an undo step, so every test starts at undo depth 0.
        store.put (0, p);
        card.setLookAndFeel (&look);
        // Counts every onClose call, so tests can tell whether a key closed the card.
        card.onClose = [this] { ++closes; };
        card.editStep (lane, step);
    }
    // The look-and-feel is detached in the destructor body, which runs before any member is
    // destroyed.
    ~CardFixture() { card.setLookAndFeel (nullptr); }

    // Both read straight from the store, with slot defaulting to 0, so a test can also check a
    // slot the card must leave alone.
    const zb::Step& detail (int slot = 0) const { return store.slots[(size_t) slot].lanes[lane].steps[step]; }
    int velocity (int slot = 0) const { return store.slots[(size_t) slot].lanes[lane].velocity[step]; }

    ZumbrelLookAndFeel look;
    fake::PatternStore store;
    fake::Sounds sounds;
    // Declared after store and sounds, so it is built after the objects it is given.
    StepCard card { store, sounds };
    int closes = 0;
};

// Synchronous notification runs the card's listener before turn returns, so the store can be
// checked right away.
void turn (juce::Slider& slider, double value) { slider.setValue (value, juce::sendNotificationSync); }
} // namespace

TEST (StepCard, LevelKeysShowWhereTheVelocityLies)
{
    // Band edges on both sides: 0 is OFF, 1..79 GHOST, 80..119 NORMAL, 120..127 ACCENT.
    const struct { int velocity; const char* lit; } cases[] {
        { 0, "OFF" }, { 1, "GHOST" }, { 79, "GHOST" }, { 80, "NORMAL" }, { 119, "NORMAL" }, { 120, "ACCENT" }, { 127, "ACCENT" },
    };
    for (const auto& c : cases)
    {
        // A fresh fixture per case, so no lit key or undo step carries over.
        CardFixture f;
        auto p = f.store.pattern (0);
        p.lanes[lane].velocity[step] = (std::uint8_t) c.velocity;
        f.store.put (0, p);
        // The store was changed behind the card's back, so refresh makes it read the step again.
        f.card.refresh();
        // Exactly the one key for the velocity's band must be held down.
        for (const auto* key : { "OFF", "GHOST", "NORMAL", "ACCENT" })
            EXPECT_EQ (f.card.button (key)->getToggleState(), juce::String (key) == c.lit) << c.velocity << " " << key;
    }
}

TEST (StepCard, EveryControlChangesTheStepAsOneUndoStepPerOpening)
{
    struct Case
    {
        const char* what;
        std::function<void (StepCard&)> act;
        int velocity;
        zb::Step detail;
    };
    // The fixture's starting settings, which level keys must leave untouched.
    const zb::Step before { 40, 2, 5, 5, -10 };
    // Selecting combo ID 13 writes condition 12, because the IDs are the condition plus one.
    // ACCENT is pressed before NORMAL so that NORMAL is a real change from 127 back to 100.
    const Case cases[] {
        { "chance", [] (StepCard& c) { turn (c.slider (StepCard::chance), 75); }, 100, { 75, 2, 5, 5, -10 } },
        { "nudge", [] (StepCard& c) { turn (c.slider (StepCard::nudge), -20); }, 100, { 40, 2, -20, 5, -10 } },
        { "tune", [] (StepCard& c) { turn (c.slider (StepCard::tune), 12); }, 100, { 40, 2, 5, 12, -10 } },
        { "decay", [] (StepCard& c) { turn (c.slider (StepCard::decay), 30); }, 100, { 40, 2, 5, 5, 30 } },
        { "condition", [] (StepCard& c) { c.conditionBox().setSelectedId (13, juce::sendNotificationSync); }, 100, { 40, 12, 5, 5, -10 } },
        { "OFF keeps the details", [] (StepCard& c) { mouse::click (*c.button ("OFF")); }, 0, before },
        { "GHOST", [] (StepCard& c) { mouse::click (*c.button ("GHOST")); }, 58, before },
        { "NORMAL", [] (StepCard& c) { mouse::click (*c.button ("ACCENT")); mouse::click (*c.button ("NORMAL")); }, 100, before },
        { "ACCENT", [] (StepCard& c) { mouse::click (*c.button ("ACCENT")); }, 127, before },
        { "RESET keeps the level", [] (StepCard& c) { mouse::click (*c.button ("RESET")); }, 100, zb::Step {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CardFixture f;
        // A copy of all slots, for checking that one undo takes everything back.
        const auto original = f.store.slots;
        c.act (f.card);
        EXPECT_EQ (f.velocity(), c.velocity);
        EXPECT_TRUE (f.detail() == c.detail);
        EXPECT_EQ (f.store.undoDepth(), 1u);

        // A second edit in the same opening must join the first undo step, not make its own.
        turn (f.card.slider (StepCard::decay), -50);
        EXPECT_EQ (f.store.undoDepth(), 1u) << "a second change in the same opening";
        f.store.undo();
        EXPECT_EQ (f.store.slots, original) << "one undo takes the whole opening back";
    }
}

TEST (StepCard, DraggingAKnobInManySmallMovesIsOneUndoStepAndReopeningStartsAnother)
{
    CardFixture f;
    auto p = f.store.pattern (0);
    // Chance starts at 100, and editStep reopens the card so the slider reads it.
    p.lanes[lane].steps[step].chance = 100;
    f.store.put (0, p);
    f.card.editStep (lane, step);

    auto& chance = f.card.slider (StepCard::chance);
    {
        // The drag moves downwards a little more each time and stops once chance reaches 40. The
        // loop stops after 400 moves, so a stuck slider ends the loop and the check below fails
        // instead of looping on.
        widgettest::Gesture drag (chance, mouse::centre (chance));
        for (int dy = 1; dy <= 400 && f.detail().chance > 40; ++dy)
            drag.by (0.0f, (float) dy);
    }
    EXPECT_EQ (f.detail().chance, 40);
    // Many small moves within one press still make one undo step.
    EXPECT_EQ (f.store.undoDepth(), 1u);
    f.store.undo();
    EXPECT_EQ (f.detail().chance, 100);

    // Each editStep starts a new undo group, even on the very same step.
    f.card.editStep (lane, step);
    turn (f.card.slider (StepCard::nudge), 10);
    f.card.editStep (lane, step);
    turn (f.card.slider (StepCard::nudge), 20);
    EXPECT_EQ (f.store.undoDepth(), 2u) << "each opening its own step";
}

TEST (StepCard, SaysWhatTheStepDoes)
{
    CardFixture f;
    f.card.editStep (1, 0);
    // Lane 1 is the snare, and steps are shown counted from 1.
    EXPECT_EQ (f.card.title(), "SNARE  /  STEP 1");

    // Zero nudge reads "ON TIME". Zero tune or decay reads "THE SOUND'S", meaning no change from
    // the sound. Other values carry a sign and a unit.
    const struct { StepCard::Control control; double value; const char* text; } cases[] {
        { StepCard::chance, 75, "75 %" },   { StepCard::nudge, 0, "ON TIME" }, { StepCard::nudge, -30, "-30 %" },
        { StepCard::tune, 12, "+12 st" },   { StepCard::tune, 0, "THE SOUND'S" }, { StepCard::decay, 0, "THE SOUND'S" },
        { StepCard::decay, -100, "-100 %" },
    };
    for (const auto& c : cases)
    {
        turn (f.card.slider (c.control), c.value);
        EXPECT_EQ (f.card.valueText (c.control), c.text);
    }

    const auto tooltip = f.card.slider (StepCard::chance).getTooltip();
    EXPECT_TRUE (tooltip.endsWith (" (double-click: back to 100)")) << tooltip;

    f.card.editStep (lane, step);
    auto& tune = f.card.slider (StepCard::tune);
    // A double-click on tune puts it back to 0.
    tune.mouseDoubleClick (mouse::event (tune, mouse::centre (tune), mouse::centre (tune)));
    EXPECT_EQ (f.detail().tune, 0) << "double-click: back to the sound's own";
    EXPECT_EQ (f.card.valueText (StepCard::tune), "THE SOUND'S");
}

TEST (StepCard, ClosesByItsKeyAndEscape)
{
    CardFixture f;
    mouse::click (*f.card.button ("X"));
    EXPECT_EQ (f.closes, 1);
    // keyPressed returns true only for a plain Escape, which it handles by closing. Shift-Escape
    // and other keys return false, so they pass on to other components.
    EXPECT_TRUE (f.card.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (f.closes, 2);
    EXPECT_FALSE (f.card.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (f.card.keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (f.closes, 2);
    EXPECT_EQ (f.card.button ("X")->getTooltip(), "Close (Esc)");
}

TEST (StepCard, FollowsTheEditedPatternWhenTheSlotChanges)
{
    CardFixture f;
    auto p = f.store.pattern (0);
    p.lanes[lane].steps[step].chance = 10;
    // The same pattern with chance 10 goes into slot 4, and slot 4 becomes the edited one. The
    // card must follow it on refresh.
    f.store.put (4, p);
    f.store.edited = 4;
    f.card.refresh();
    EXPECT_EQ (f.card.slider (StepCard::chance).getValue(), 10.0);

    mouse::click (*f.card.button ("GHOST"));
    // 58 is the GHOST velocity.
    EXPECT_EQ (f.velocity (4), 58);
    EXPECT_EQ (f.velocity (0), 100) << "the slot left behind is untouched";
}

TEST (StepCard, PictureShowsTheStepOnADarkCard)
{
    CardFixture f;
    auto p = f.store.pattern (0);
    p.lanes[lane].velocity[step] = 127;
    f.store.put (0, p);
    f.card.editStep (lane, step);
    // Sized to the card's own constants, so the title and key positions below are fixed.
    f.card.setBounds (0, 0, StepCard::width, StepCard::height);

    // Rendered with an 8-pixel margin, which is why the at helper shifts rectangles by 8.
    const auto image = widgettest::pictureOnMetal ("step-card", f.card, true, 8);
    const auto at = [] (juce::Rectangle<int> r) { return r.translated (8, 8).toFloat(); };

    // Every child must lie at least 8 pixels inside the card's edge.
    for (auto* child : f.card.getChildren())
        EXPECT_TRUE (f.card.getLocalBounds().reduced (8).contains (child->getBounds())) << child->getName() << " inside the plate";

    int titleInk = 0;
    // Counts pixels within colour distance 50 of the title yellow, over rows 19..23 and columns
    // 24..149 of the image.
    for (int y = 8 + 11; y < 8 + 24; ++y)
        for (int x = 8 + 16; x < 8 + 150; ++x)
            titleInk += pictures::colourDistance (image.getPixelAt (x, y), juce::Colour (0xffffd21a)) < 50 ? 1 : 0;
    EXPECT_GT (titleInk, 40) << "the title in yellow";

    const auto accent = pictures::averageColour (image, at (f.card.button ("ACCENT")->getBounds().reduced (4)));
    const auto ghost = pictures::averageColour (image, at (f.card.button ("GHOST")->getBounds().reduced (4)));
    // At 127 the ACCENT key is held down and must be much darker than the unpressed GHOST key.
    EXPECT_LT (widgettest::brightness (accent), widgettest::brightness (ghost) - 0.3f) << "the step's level is the key held down";
}
