// The step grid, the lane length control and the lane buttons on a stand-in pattern store: every
// mouse gesture, its undo step, and pictures of the keys (build/test-artefacts/pictures).

#include "FakeMachine.h"
#include "WidgetTesting.h"

#include "widgets/LaneButton.h"
#include "widgets/LengthControl.h"
#include "widgets/StepGrid.h"
#include "widgets/WheelSteps.h"
#include "widgets/Wording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace
{
using namespace widgettest;
using pictures::coloursNear;

// Slot 1 rather than 0, so an edit landing on slot 0 by mistake would show.
constexpr int editSlot = 1;

juce::Point<float> keyCentre (int lane, int step)
{
    return StepGrid::keyBounds (lane, step).toFloat().getCentre();
}

struct GridTest : ::testing::Test
{
    // Makes the store report slot 1 as the edited slot, which the grid writes to.
    GridTest() { patterns.edited = editSlot; }

    const zb::Lane& lane (int r) const { return patterns.slots[editSlot].lanes[(size_t) r]; }
    int velocity (int r, int s) const { return lane (r).velocity[(size_t) s]; }

    // Puts a pattern in place without leaving an undo step.
    void setLane (int r, std::initializer_list<std::pair<int, int>> steps, int length = 16)
    {
        // Steps not named keep their velocity, and the lane gets the given length.
        auto p = patterns.slots[editSlot];
        p.lanes[(size_t) r].length = length;
        for (auto [s, v] : steps)
            p.lanes[(size_t) r].velocity[(size_t) s] = (std::uint8_t) v;
        patterns.put (editSlot, p);
    }

    // Defaults to a plain left click at the key's centre.
    void clickKey (int r, int s, juce::ModifierKeys mods = left)
    {
        const auto c = keyCentre (r, s);
        click (grid, c.x, c.y, mods);
    }

    fake::PatternStore patterns;
    StepGrid grid { patterns };
};
} // namespace

TEST (StepGridGeometry, PointsMapToStepsGapsAndLanes)
{
    // The last step's right edge is the grid's design width, 988.
    EXPECT_EQ (StepGrid::stepX (31) + StepGrid::stepWidth, StepGrid::designWidth);
    // Key (10, 5) sits at 154, 283 and is 26 by 22 pixels.
    EXPECT_EQ (StepGrid::keyBounds (10, 5), juce::Rectangle<int> (154, 283, 26, 22));

    struct Case { float x, y; int lane, step; };
    // Steps are 30 px apart in groups of four, with a 4-px gap after each group. So 120..123.9 is
    // a gap (-1), 124 is step 4, and 987.9 is step 31. Lanes are 28 px apart with no gaps, and 11
    // lanes end at y 308, below which lane is -1. Any negative coordinate gives -1.
    for (const auto& c : { Case { 0.0f, 0.0f, 0, 0 }, Case { 29.9f, 27.9f, 0, 0 }, Case { 30.0f, 28.0f, 1, 1 },
                           Case { 119.9f, 10.0f, 0, 3 }, Case { 120.0f, 10.0f, 0, -1 }, Case { 123.9f, 10.0f, 0, -1 },
                           Case { 124.0f, 10.0f, 0, 4 }, Case { 987.9f, 307.9f, 10, 31 }, Case { 988.0f, 10.0f, 0, -1 },
                           Case { -0.1f, -0.1f, -1, -1 }, Case { 500.0f, 308.0f, -1, 16 } })
    {
        EXPECT_EQ (StepGrid::laneAt (c.y), c.lane) << c.x << ", " << c.y;
        EXPECT_EQ (StepGrid::stepAt (c.x), c.step) << c.x << ", " << c.y;
    }

    struct Play { std::int64_t head; int length, step; };
    // The step is the playhead modulo the lane length: 37 gives 5 on 16 or 32 steps, and 2 on 5
    // steps. A playhead of -1 means no position and gives -1.
    for (const auto& c : { Play { 37, 16, 5 }, Play { 37, 5, 2 }, Play { 37, 32, 5 }, Play { 0, 1, 0 },
                           Play { -1, 16, -1 } })
        EXPECT_EQ (StepGrid::playStep (c.head, c.length), c.step) << c.head << " on " << c.length;
}

TEST_F (GridTest, ClicksInAGapOrBelowTheLanesChangeNothing)
{
    int clicks = 0;
    grid.onClick = [&] { ++clicks; };
    const auto before = patterns.slots;

    // One point in the gap after step 3, and one half a pixel below the last lane.
    for (const auto at : { juce::Point<float> (121.0f, 14.0f), juce::Point<float> (500.0f, 307.5f + 1.0f) })
    {
        Gesture g (grid, at);
        g.to (keyCentre (0, 9).x, at.y);   // and no paint drag is left running
    }

    // Nothing changed, no undo step and no onClick call.
    EXPECT_EQ (patterns.slots, before);
    EXPECT_EQ (patterns.undoDepth(), 0u);
    EXPECT_EQ (clicks, 0);
}

TEST_F (GridTest, ClickOnAndOffIsTwoUndoStepsAndTheSamePattern)
{
    int clicks = 0;
    grid.onClick = [&] { ++clicks; };
    const auto before = patterns.slots;

    // A click on an off key lights it at 100, and a second click turns it off again. Each click is
    // its own undo step and calls onClick.
    clickKey (3, 6);
    EXPECT_EQ (velocity (3, 6), 100);
    clickKey (3, 6);
    EXPECT_EQ (velocity (3, 6), 0);

    EXPECT_EQ (patterns.slots, before);
    EXPECT_EQ (patterns.undoDepth(), 2u);
    EXPECT_EQ (clicks, 2);

    // Undo removes only the second click, so the step is lit again.
    patterns.undo();
    EXPECT_EQ (velocity (3, 6), 100);
}

TEST_F (GridTest, DragPaintsEveryStepBetweenInItsOwnLaneAsOneUndoStep)
{
    // Step 6 starts at 127; painting over a lit step sets it to 100.
    setLane (2, { { 6, 127 } });
    {
        Gesture g (grid, keyCentre (2, 2));
        // The paint stays in the lane where the press began, whatever the height. One fast jump
        // fills every step it crossed, here 2..9.
        g.to (keyCentre (2, 9).x, 200.0f);       // one fast move, far below the row
        g.to (keyCentre (2, 5).x, 200.0f);       // and back over painted steps
        g.to (121.0f, 60.0f);                    // a gap paints nothing
    }
    for (int s = 0; s < 16; ++s)
    {
        const int expected = s >= 2 && s <= 9 ? 100 : 0;
        EXPECT_EQ (velocity (2, s), expected) << "step " << s;
    }
    // Other lanes stay empty, so the paint never crosses lanes.
    for (int r : { 1, 3, 7 })
        EXPECT_FALSE (lane (r).hasNotes()) << "lane " << r;
    EXPECT_EQ (patterns.undoDepth(), 1u);

    // Starting on a lit step erases instead.
    {
        Gesture g (grid, keyCentre (2, 8));
        g.to (keyCentre (2, 3).x, 70.0f);
    }
    EXPECT_EQ (velocity (2, 2), 100);
    EXPECT_EQ (velocity (2, 9), 100);
    for (int s = 3; s <= 8; ++s)
        EXPECT_EQ (velocity (2, s), 0) << "step " << s;
    EXPECT_EQ (patterns.undoDepth(), 2u);
}

TEST_F (GridTest, ClickBeyondTheEndLengthensTheLaneAndPaintingStopsThere)
{
    struct Case { int stored, expected; };
    // A hidden velocity counts as lit. A stored 0 is turned on at 100, while a stored 90 past the
    // end is turned off.
    for (const auto c : { Case { 0, 100 }, Case { 90, 0 } })
    {
        setLane (4, { { 20, c.stored }, { 22, 0 } }, 16);
        const auto depth = patterns.undoDepth();
        {
            // Pressing step 20 of a 16-step lane sets the length to step + 1 = 21. The drag on to
            // step 23 neither lengthens the lane further nor paints step 22.
            Gesture g (grid, keyCentre (4, 20));
            g.to (keyCentre (4, 23).x, keyCentre (4, 23).y);
        }
        EXPECT_EQ (lane (4).length, 21);
        EXPECT_EQ (velocity (4, 20), c.expected);
        EXPECT_EQ (velocity (4, 22), 0) << "painting never extends the lane";
        // Lengthening and the velocity change together are one undo step.
        EXPECT_EQ (patterns.undoDepth(), depth + 1);

        patterns.undo();
        EXPECT_EQ (lane (4).length, 16);
        EXPECT_EQ (velocity (4, 20), c.stored);
    }
}

TEST_F (GridTest, RightClickCyclesAccentGhostNormal)
{
    struct Case { int from; std::vector<int> cycle; };
    // Off and 80..119 go to accent 127, 120 and up go to ghost 58, and 1..79 go to normal 100.
    // Each right click is its own undo step.
    for (const auto& c : { Case { 0, { 127, 58, 100, 127, 58 } }, Case { 90, { 127 } }, Case { 79, { 100 } },
                           Case { 120, { 58 } }, Case { 1, { 100 } } })
    {
        setLane (5, { { 7, c.from } });
        const auto depth = patterns.undoDepth();
        for (int expected : c.cycle)
        {
            clickKey (5, 7, right);
            EXPECT_EQ (velocity (5, 7), expected) << "from " << c.from;
        }
        EXPECT_EQ (patterns.undoDepth(), depth + c.cycle.size());
    }
}

TEST_F (GridTest, ShiftDragSetsTheVelocityBetweenOneAndFull)
{
    // 58 + 20 px upwards = 78: one velocity point per pixel.
    setLane (6, { { 3, 58 } });
    const auto at = keyCentre (6, 3);
    {
        Gesture g (grid, at, shift);
        g.by (0.0f, -20.0f);
        EXPECT_EQ (velocity (6, 3), 78);
        // 78 + 200.4 would pass 127, so it stops at 127, and the 40 px sideways changes nothing.
        g.by (40.0f, -200.4f);   // sideways movement is ignored, upwards stops at full
        EXPECT_EQ (velocity (6, 3), 127);
        // 300 px downwards stops at 1, not 0.
        g.by (0.0f, 300.0f);
        EXPECT_EQ (velocity (6, 3), 1) << "a velocity drag never turns the step off";
        EXPECT_EQ (velocity (6, 4), 0);
    }
    // The whole Shift drag is one undo step.
    EXPECT_EQ (patterns.undoDepth(), 1u);

    // On an off step, Shift-click paints like a plain click.
    clickKey (6, 10, shift);
    EXPECT_EQ (velocity (6, 10), 100);
    EXPECT_EQ (patterns.undoDepth(), 2u);
}

TEST_F (GridTest, OptionClickEndsTheLaneThere)
{
    setLane (7, { { 0, 100 }, { 4, 100 }, { 12, 58 } });
    // Option-click sets the length to step + 1, here 1, and keeps every velocity past it.
    clickKey (7, 0, option);
    EXPECT_EQ (lane (7).length, 1);
    EXPECT_EQ (velocity (7, 0), 100);
    EXPECT_EQ (velocity (7, 12), 58) << "later steps keep their values";
    EXPECT_EQ (patterns.undoDepth(), 1u);

    // A length that is already right is no edit, so no undo step is added.
    clickKey (7, 0, option);   // already ends there: not an edit
    EXPECT_EQ (patterns.undoDepth(), 1u);

    // It can also lengthen: step 23 gives 24.
    clickKey (7, 23, option);
    EXPECT_EQ (lane (7).length, 24);
    EXPECT_EQ (patterns.undoDepth(), 2u);
}

TEST_F (GridTest, CommandClickOnlyAsksForTheStepSettings)
{
    int clicks = 0, settings = 0;
    juce::Rectangle<int> cell;
    grid.onClick = [&] { ++clicks; };
    // The callback gets the lane, the step and the key's rectangle in grid coordinates, for
    // placing a card next to it.
    grid.onStepSettings = [&] (int r, int s, juce::Rectangle<int> rect) {
        ++settings;
        EXPECT_EQ (r, 9);
        EXPECT_EQ (s, 17);
        cell = rect;
    };
    const auto before = patterns.slots;

    // The command key is Ctrl on Linux and Windows: a Ctrl-click there is the step's settings,
    // not the right-click's accent.
    const juce::ModifierKeys ctrl (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    clickKey (9, 17, command);
    EXPECT_EQ (settings, 1);
   #if ! JUCE_MAC
    clickKey (9, 17, ctrl);
    EXPECT_EQ (settings, 2);
   #endif
    EXPECT_EQ (cell, StepGrid::keyBounds (9, 17));
    EXPECT_EQ (clicks, 0);
    EXPECT_EQ (patterns.slots, before);
    // Neither onClick nor any edit happens.
    EXPECT_EQ (patterns.undoDepth(), 0u);

    // Without the callback nothing happens either.
    grid.onStepSettings = nullptr;
    // Without a callback the click is still swallowed, with no paint.
    clickKey (9, 17, command);
    EXPECT_EQ (patterns.slots, before);
}

TEST (StepGridWords, TooltipNamesThisPlatformsKeys)
{
    // The modifier names come from wording, so the tooltip fits the platform it runs on.
    const auto text = StepGrid::tooltipText();
    EXPECT_TRUE (text.contains (wording::altKey() + "-click: the lane ends here"));
    EXPECT_TRUE (text.contains (wording::commandKey() + "-click: the step's settings"));
   #if JUCE_LINUX
    EXPECT_FALSE (text.contains ("Option")) << text;
    EXPECT_FALSE (text.contains ("Cmd")) << text;
    EXPECT_TRUE (text.contains ("Alt-click") && text.contains ("Ctrl-click")) << text;
   #endif
}

TEST_F (GridTest, EditsGoToTheEditSlotOnly)
{
    patterns.edited = 4;
    clickKey (0, 0);
    EXPECT_EQ (patterns.slots[4].lanes[0].velocity[0], 100);
    // With slot 4 edited, slot 1 is untouched.
    EXPECT_EQ (velocity (0, 0), 0);
}

//==============================================================================
TEST_F (GridTest, LengthControlStaysBetweenOneAndThirtyTwo)
{
    // 80 by 22 pixels: x 10 is the minus button, x 70 the plus button and x 40 the number.
    LengthControl length (patterns, 8);
    length.setSize (80, 22);
    const auto minus = [&] { click (length, 10.0f, 11.0f); };
    const auto plus = [&] { click (length, 70.0f, 11.0f); };

    struct Case { int from; std::function<void()> action; int expected; size_t undoSteps; };
    // At 1 and 32 the buttons do nothing and leave no undo step.
    const std::vector<Case> cases {
        { 16, minus, 15, 1 }, { 16, plus, 17, 1 }, { 1, minus, 1, 0 }, { 32, plus, 32, 0 },
        { 16, [&] { click (length, 40.0f, 11.0f); }, 16, 0 },   // the number itself is not a button
    };
    for (const auto& c : cases)
    {
        setLane (8, {}, c.from);
        const auto depth = patterns.undoDepth();
        c.action();
        EXPECT_EQ (lane (8).length, c.expected) << "from " << c.from;
        EXPECT_EQ (length.currentLength(), c.expected);
        EXPECT_EQ (patterns.undoDepth(), depth + c.undoSteps) << "from " << c.from;
    }
}

TEST_F (GridTest, LengthControlDragsSixPixelsAStepEachChangeItsOwnUndo)
{
    LengthControl length (patterns, 2);
    length.setSize (80, 22);
    setLane (2, {}, 16);
    {
        // A press on the number followed by upward moves. 5 px changes nothing, 6 more (11 in all)
        // gives 17, and 12.4 more gives two steps, 18. Each change so far is its own undo step, so
        // two.
        Gesture g (length, { 40.0f, 11.0f });
        g.by (0.0f, -5.0f);
        EXPECT_EQ (lane (2).length, 16);
        g.by (0.0f, -6.0f);
        EXPECT_EQ (lane (2).length, 17);
        g.by (0.0f, -12.4f);
        EXPECT_EQ (lane (2).length, 18);
        EXPECT_EQ (patterns.undoDepth(), 2u);
        // 400 px each way stops at 32 and then at 1.
        g.by (0.0f, -400.0f);
        EXPECT_EQ (lane (2).length, 32);
        g.by (0.0f, 400.0f);
        EXPECT_EQ (lane (2).length, 1);
    }
    EXPECT_EQ (patterns.undoDepth(), 4u);

    // "+" then a drag: the drag starts from the new length.
    {
        // Pressing "+" adds one at once (1 to 2), and the drag that follows counts from 2.
        Gesture g (length, { 75.0f, 11.0f });
        EXPECT_EQ (lane (2).length, 2);
        g.by (0.0f, -6.0f);
        EXPECT_EQ (lane (2).length, 3);
    }
}

TEST_F (GridTest, LengthControlWheelTakesOneStepANotch)
{
    LengthControl length (patterns, 0);
    length.setSize (80, 22);
    setLane (0, {}, 16);
    // The wheel delta of one notch on this platform.
    const float notch = WheelSteps::notchDelta();

    struct Case { float notches; int expected; };
    for (const auto c : { Case { 1, 17 }, Case { 1, 18 }, Case { 1, 19 }, Case { -1, 18 }, Case { -3, 15 },
                          Case { 40, 32 }, Case { -40, 1 } })
    {
        // One step per notch, stopping at 32 and at 1.
        wheel (length, 40.0f, 11.0f, c.notches * notch);
        EXPECT_EQ (lane (0).length, c.expected) << "after " << c.notches;
    }
}

TEST (WheelSteps, OneNotchIsOneStepWhateverSizeTheNotchComesIn)
{
    const float notch = WheelSteps::notchDelta();
    struct Case { const char* what; std::vector<float> notches; std::vector<int> steps; };
    // Fractions pile up until a whole notch: thirds give a step on every third event. With 0.4:
    // 0.8, then 1.2 gives a step with 0.2 left over, 0.6, then 1.0 gives a step. Turning back
    // drops the 0.6 gathered upwards, so -1 gives one step down at once.
    const Case cases[] = {
        { "whole notches up", { 1, 1, 1, 1 }, { 1, 1, 1, 1 } },
        { "whole notches down", { -1, -1 }, { -1, -1 } },
        { "a fast spin in one event", { 3 }, { 3 } },
        { "a fine wheel's thirds", { 1 / 3.0f, 1 / 3.0f, 1 / 3.0f, 1 / 3.0f, 1 / 3.0f, 1 / 3.0f }, { 0, 0, 1, 0, 0, 1 } },
        { "a trackpad's trickle", { 0.4f, 0.4f, 0.4f, 0.4f, 0.4f }, { 0, 0, 1, 0, 1 } },
        { "turning back at once", { 0.6f, -1, 0.5f, 0.5f }, { 0, -1, 0, 1 } },
        { "no movement", { 0 }, { 0 } },
    };
    for (const auto& c : cases)
    {
        WheelSteps wheel;
        std::vector<int> steps;
        for (const float n : c.notches)
        {
            juce::MouseWheelDetails details {};
            details.deltaY = n * notch;
            // Fractional notches are marked as smooth, as a fine wheel or trackpad would send
            // them.
            details.isSmooth = n != std::round (n);
            steps.push_back (wheel.take (details));
        }
        EXPECT_EQ (steps, c.steps) << c.what;
    }

   #if JUCE_LINUX
    // X11 sends 50/256 for every notch, which the old eight-steps-a-unit rule turned into 1, 2, 1, 2.
    WheelSteps x11;
    juce::MouseWheelDetails notchEvent {};
    // Every X11 notch must give exactly one step.
    notchEvent.deltaY = 50.0f / 256.0f;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (x11.take (notchEvent), 1) << "notch " << i;
   #endif
}

TEST_F (GridTest, LengthControlPictureShowsTheNumberYellowOffTheBar)
{
    LengthControl length (patterns, 3);
    length.setSize (80, 22);
    // The most saturated pixel of the number: paper white on 16 and 32, yellow otherwise.
    const auto numberInk = [&] (int steps) {
        // The picture is taken on lane 3 set to the given length.
        setLane (3, {}, steps);
        const auto image = pictureOnMetal ("length-control-" + juce::String (steps), length, true);
        // Starts from a default colour and keeps the brightest pixel in columns 30..49, rows
        // 5..17.
        juce::Colour ink;
        for (int y = 5; y < 18; ++y)
            for (int x = 30; x < 50; ++x)
                if (const auto c = image.getPixelAt (x, y); brightness (c) > brightness (ink))
                    ink = c;
        return ink;
    };
    const juce::Colour paper (0xfff6f5f1), yellow (0xffffd21a);
    EXPECT_TRUE (nearer (numberInk (16), paper, yellow));
    EXPECT_TRUE (nearer (numberInk (32), paper, yellow));
    EXPECT_TRUE (nearer (numberInk (7), yellow, paper));
}

TEST (LaneButtons, MuteAndSoloToggleRollRerollsItsFace)
{
    // Three kinds that toggle by themselves or not, plus Lock, which only the panel sets.
    LaneButton mute (LaneButton::Mute, "Mute"), solo (LaneButton::Solo, "Solo");
    LaneButton roll (LaneButton::Roll, "Roll a new lane in the chosen style");
    LaneButton lock (LaneButton::Lock, "Lock: GENERATE, MUTATE and CLEAR leave this lane alone");
    EXPECT_EQ (roll.getTooltip(), "Roll a new lane in the chosen style");
    // Roll shows face 5 before it is pressed.
    EXPECT_EQ (roll.getFace(), 5);

    for (auto* b : { &mute, &solo, &roll, &lock })
        b->triggerClick();
    // The message loop runs so that clicks started by triggerClick are delivered before the states
    // are read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);

    EXPECT_TRUE (mute.getToggleState());
    EXPECT_TRUE (solo.getToggleState());
    EXPECT_FALSE (roll.getToggleState());
    EXPECT_FALSE (lock.getToggleState()) << "the panel sets the lock from the lane";

    std::set<int> faces;
    // 200 presses must bring up every face from 1 to 6.
    for (int i = 0; i < 200; ++i)
    {
        roll.setState (juce::Button::buttonDown);
        faces.insert (roll.getFace());
        roll.setState (juce::Button::buttonNormal);
    }
    EXPECT_EQ (faces, (std::set<int> { 1, 2, 3, 4, 5, 6 }));
}

//==============================================================================
namespace
{
// The middle of a key's cap, away from the accent bar and the highlight line.
juce::Colour keyMiddle (const juce::Image& image, int r, int s, float scale = 1.0f)
{
    // A 10 by 5 rectangle 8 px in and 9 px down from the key's corner.
    const auto k = StepGrid::keyBounds (r, s).toFloat();
    return pictures::averageColour (image, { k.getX() + 8.0f, k.getY() + 9.0f, 10.0f, 5.0f }, scale);
}

} // namespace

TEST_F (GridTest, PictureShowsKeysPlayPositionSelectedLaneAndEnds)
{
    // Lane lengths 16, 15, 5, 32, 1 and 17 place the playhead and end bars at known spots. Lane 7
    // climbs from velocity 1 to 127.
    setLane (0, { { 0, 100 }, { 4, 127 }, { 8, 58 }, { 12, 100 } }, 16);
    setLane (1, { { 4, 100 }, { 12, 100 } }, 15);
    setLane (2, { { 2, 100 } }, 5);
    setLane (3, { { 0, 100 }, { 31, 127 } }, 32);
    setLane (4, { { 0, 100 }, { 20, 100 } }, 1);
    setLane (5, { { 1, 100 }, { 3, 80 }, { 5, 127 } }, 17);
    setLane (7, { { 0, 1 }, { 1, 20 }, { 2, 40 }, { 3, 58 }, { 4, 80 }, { 5, 100 }, { 6, 119 }, { 7, 127 } }, 16);
    {
        auto p = patterns.slots[editSlot];
        auto& steps = p.lanes[6].steps;
        // Lane 6 gets lit steps whose settings differ, so each setting's mark is drawn.
        p.lanes[6].velocity = { 100, 100, 100, 100, 100, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0 };
        steps[0].chance = 50;
        steps[1].condition = zb::fillOnly;
        steps[2].condition = zb::oneOfFour;
        steps[3].nudge = -20;
        steps[4].nudge = 20;
        steps[5].tune = 3;
        steps[6].condition = zb::notFirst;
        steps[6].chance = 25;
        steps[8].decay = -40;
        steps[8].condition = zb::firstOnly;
        patterns.put (editSlot, p);
    }
    // Playhead 37, lane 2 selected, and the card open on lane 6, step 8.
    grid.playhead = 37;
    grid.selectedLane = 2;
    grid.cardLane = 6;
    grid.cardStep = 8;

    const auto image = pictureOnMetal ("step-grid", grid, true);

    // Lit keys are a warm white that gets brighter the harder the step hits; off keys are near
    // black, far below the softest lit one.
    float previous = 0.0f;
    // Each lane 7 key must be brighter than the one before, warm with red at least blue, and
    // nearly colourless.
    for (int s = 0; s < 8; ++s)
    {
        const auto key = keyMiddle (image, 7, s);
        EXPECT_GT (brightness (key), previous + 0.01f) << "velocity " << velocity (7, s);
        EXPECT_GE (key.getRed(), key.getBlue()) << "warm, velocity " << velocity (7, s);
        EXPECT_LT (key.getSaturation(), 0.1f) << "a white, velocity " << velocity (7, s);
        previous = brightness (key);
    }
    EXPECT_GT (brightness (keyMiddle (image, 7, 7)), 0.85f);
    EXPECT_LT (brightness (keyMiddle (image, 0, 8)), brightness (keyMiddle (image, 0, 0)) - 0.15f) << "ghost is dimmer";
    // Steps 1 and 5 of lane 0 are off and must be near black.
    EXPECT_LT (brightness (keyMiddle (image, 0, 1)), 0.25f);
    EXPECT_GT (brightness (keyMiddle (image, 7, 0)), brightness (keyMiddle (image, 0, 1)) + 0.12f);
    // Step 1 lies in the first group of four and step 5 in the second, which is drawn darker.
    EXPECT_GT (brightness (keyMiddle (image, 0, 1)), brightness (keyMiddle (image, 0, 5))) << "every other group darker";

    // The accent bar is yellow on accented steps only.
    const auto bar = [&] (int r, int s) {
        const auto k = StepGrid::keyBounds (r, s).toFloat();
        return pictures::averageColour (image, { k.getX() + 6.0f, k.getY() + 3.0f, 14.0f, 2.0f });
    };
    const juce::Colour yellow (0xffffd21a);
    EXPECT_TRUE (coloursNear (bar (0, 4), yellow, 24));
    EXPECT_TRUE (nearer (bar (0, 0), juce::Colours::white, yellow));
    EXPECT_TRUE (nearer (bar (5, 3), juce::Colours::white, yellow)) << "80 is not an accent";

    // Play position 37: step 5 of 16- and 17-step lanes, step 2 of the 5-step lane, step 0 of a
    // one-step lane. The ring's right side, 1 px beyond the key.
    const auto ring = [&] (int r, int s) {
        const auto k = StepGrid::keyBounds (r, s).toFloat();
        return pictures::averageColour (image, { k.getRight(), k.getY() + 4.0f, 2.0f, 14.0f });
    };
    for (auto [r, s] : { std::pair { 0, 5 }, { 2, 2 }, { 4, 0 }, { 5, 3 }, { 1, 7 } })
        EXPECT_TRUE (nearer (ring (r, s), yellow, juce::Colours::black)) << "lane " << r << " step " << s;
    for (auto [r, s] : { std::pair { 0, 6 }, { 1, 5 }, { 2, 0 } })
        EXPECT_TRUE (nearer (ring (r, s), juce::Colours::black, yellow)) << "lane " << r << " step " << s;
    // Lane 3 is at step 5 of 32, an off key there, so its ring is a dimmer yellow.
    EXPECT_TRUE (coloursNear (ring (3, 5), juce::Colour (0xbfffd21a).withAlpha (1.0f).interpolatedWith (juce::Colours::black, 0.4f), 70))
        << "dimmer yellow on a dark key";

    // Painted alone over nothing: the selected lane's ground is a faint white, the others clear.
    const auto bare = pictures::render (grid, 1.0f);
    // Sampled in the gap at x 121.5, halfway down lane 2, the selected lane, and then lane 3.
    const auto selectedGround = pictures::pixel (bare, 121.5f, 28.0f * 2 + 14.0f);
    EXPECT_GT (selectedGround.getAlpha(), 0);
    EXPECT_LT (selectedGround.getAlpha(), 0x20);
    EXPECT_GT (brightness (selectedGround.withAlpha (1.0f)), 0.9f);
    EXPECT_EQ (pictures::pixel (bare, 121.5f, 28.0f * 3 + 14.0f).getAlpha(), 0);

    // Past a lane's end each step's place shows where the lane can grow: a stud that stands out
    // from the plate and an engraved outline, while the place itself stays plate, not a key.
    const auto plate = pictures::averageColour (image, { 121.0f, 28.0f * 4 + 6.0f, 2.0f, 16.0f });
    // Places past lane 4's end, near, middle and last.
    for (const int s : { 1, 20, 31 })
    {
        const auto place = StepGrid::keyBounds (4, s).toFloat();
        const auto stud = pictures::averageColour (image, juce::Rectangle<float> (2.0f, 2.0f).withCentre (place.getCentre()));
        EXPECT_GT (brightness (stud), brightness (plate) + 0.15f) << "step " << s;
        const auto edge = pictures::averageColour (image, { place.getX() + 6.0f, place.getY(), 14.0f, 1.0f });
        EXPECT_GT (pictures::colourDistance (edge, plate), 12) << "step " << s;
        const auto inside = pictures::averageColour (image, { place.getX() + 4.0f, place.getY() + 12.0f, 4.0f, 4.0f });
        EXPECT_LT (pictures::colourDistance (inside, plate), 10) << "step " << s;
    }
    const auto offKey = keyMiddle (image, 3, 1);
    // An empty place in lane 4 must differ from the off key at lane 3, step 1.
    const auto placeMiddle = pictures::averageColour (image, { StepGrid::keyBounds (4, 1).toFloat().getX() + 4.0f, 28.0f * 4 + 15.0f, 4.0f, 4.0f });
    EXPECT_GT (pictures::colourDistance (offKey, placeMiddle), 6) << "an empty place does not look like an off key";

    // End bars: grey for 16 steps, yellow otherwise, none for 32; dots past the end.
    const auto endBar = [&] (int r, float x) { return pictures::averageColour (image, { x - 0.5f, 28.0f * r + 6.0f, 1.0f, 16.0f }); };
    EXPECT_TRUE (coloursNear (endBar (0, 492.0f), juce::Colour (0xff8a8a8f), 12));
    EXPECT_TRUE (coloursNear (endBar (1, 460.0f), yellow, 12));
    EXPECT_TRUE (coloursNear (endBar (5, 524.0f), yellow, 12));
    EXPECT_TRUE (coloursNear (endBar (4, 28.0f), yellow, 12));
}

TEST (LaneButtons, PictureShowsEveryKindOnAndOff)
{
    juce::Component strip;
    // Two rows of four 24-px keys, 26 px apart, with a 4-px border.
    strip.setSize (4 * 26 + 8, 2 * 26 + 8);
    juce::OwnedArray<LaneButton> buttons;
    const std::array<LaneButton::Kind, 4> kinds { LaneButton::Mute, LaneButton::Solo, LaneButton::Roll, LaneButton::Lock };
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 4; ++i)
        {
            // The OwnedArray owns the buttons and is declared after strip, so the buttons are
            // destroyed before strip.
            auto* b = buttons.add (new LaneButton (kinds[(size_t) i], "b"));
            b->setBounds (4 + 26 * i, 4 + 26 * row, 24, 24);
            // Row 0 off, row 1 on, set without notifying.
            b->setToggleState (row == 1, juce::dontSendNotification);
            strip.addAndMakeVisible (b);
        }

    const auto image = pictureOnMetal ("lane-buttons", strip, true, 6);
    const auto keyColour = [&] (int row, int i) {
        // The key's lower left (y 16..19 of 24), clear of the letter and the icon.
        return pictures::averageColour (image, { 6.0f + 4 + 26 * i + 3.0f, 6.0f + 4 + 26 * row + 16.0f, 3.0f, 3.0f });
    };
    // Each key shows its named colour: nearer to it than to any other key colour.
    const std::array<juce::Colour, 4> named { juce::Colour (0xff35353a), juce::Colour (0xffff4632), juce::Colour (0xffffd21a),
                                              theme::colours::paper };
    const auto nearest = [&] (juce::Colour c) {
        // The index of the named colour nearest by colour distance.
        return (int) (std::min_element (named.begin(), named.end(),
                                        [c] (auto a, auto b) { return pictures::colourDistance (c, a) < pictures::colourDistance (c, b); })
                      - named.begin());
    };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (nearest (keyColour (0, i)), 0) << "off " << i;
    EXPECT_EQ (nearest (keyColour (1, 0)), 1) << "mute on is red";
    EXPECT_EQ (nearest (keyColour (1, 1)), 2) << "solo on is yellow";
    // Roll looks the same on and off.
    EXPECT_EQ (nearest (keyColour (1, 2)), 0) << "roll has no on look";
    EXPECT_EQ (nearest (keyColour (1, 3)), 3) << "a locked lane's key is paper white";
}
