// The pattern bar and the chain bar on a stand-in pattern store and transport: selecting, queuing,
// the NEXT and CHAIN read-outs, WRITE mode filling the chain, the slot and chain menus, chain boxes
// dragged and scrolled, and pictures of both bars (build/test-artefacts/pictures).

#include "FakeMachine.h"
#include "WidgetTesting.h"

#include "widgets/ChainBar.h"
#include "widgets/PatternBar.h"
#include "widgets/StepGrid.h"
#include "widgets/WheelSteps.h"
#include "widgets/Wording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace
{
using namespace widgettest;
using pictures::coloursNear;

// Records the menu a right-click asks for instead of opening a window.
template <typename Bar>
struct MenuProbe : Bar
{
    using Bar::Bar;
    // The bar calls this with the key or box index a right-click hit; storing that index keeps the
    // test headless and lets it check which menu would open, or that none did.
    void showMenu (int index) override { menuFor = index; }
    std::optional<int> menuFor;
};

// One menu row as the tests see it; section headers are recorded as enabled.
struct MenuEntry
{
    juce::String text;
    bool enabled = false;
};

// The items of a menu by id, and its section header under id 0.
std::map<int, MenuEntry> menuEntries (const juce::PopupMenu& menu)
{
    // Keyed by item ID so tests can look rows up by the IDs the bar assigns; separators are
    // skipped, and the header takes id 0.
    std::map<int, MenuEntry> entries;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSectionHeader)
            entries[0] = { item.text, true };
        else if (! item.isSeparator)
            entries[item.itemID] = { item.text, item.isEnabled };
    }
    return entries;
}

// Each test gets a fresh fake store with a groove in slot 0, a pattern bar sized and spanned like
// the step grid, and a chain bar; both bars share the store and transport, so a press on one shows
// up through the other.
struct BarTest : ::testing::Test
{
    BarTest()
    {
        patterns.put (0, groove());
        bar.setSize (1154, 52);
        // The grid begins at x 166 and is 988 wide; the first test measures key positions from 166
        // against StepGrid::stepX, so these must match the grid.
        bar.setGridSpan (166.0f, 988.0f);
        // Same width as the grid span, so the 32 chain boxes fall under the 32 step columns.
        chainBar.setSize (988, 22);
    }

    // y 25 lies inside the key height; keyAt misses at 1.9 and 47.1.
    juce::Point<float> keyCentre (int k) const { return { bar.keyX (k) + PatternBar::keyWidth / 2, 25.0f }; }
    void pressKey (int k, juce::ModifierKeys mods = left) { click (bar, keyCentre (k).x, keyCentre (k).y, mods); }
    // Static because box layout does not depend on what the chain holds.
    static juce::Point<float> boxCentre (int i) { return ChainBar::boxBounds (i).getCentre(); }

    // A groove in slot 0, the rest empty.
    zb::Pattern groove() const
    {
        zb::Pattern p;
        for (int s : { 0, 4, 8, 12 })
            p.lanes[0].velocity[(size_t) s] = 100;
        // Slot 0 has notes, which is what enables Copy and Clear for it in the menu test.
        p.lanes[7].velocity[2] = 80;
        return p;
    }

    // Declared before the bars that take them, so both are built before the bars and destroyed
    // after them.
    fake::PatternStore patterns;
    fake::Transport transport;
    MenuProbe<PatternBar> bar { patterns, transport };
    MenuProbe<ChainBar> chainBar { patterns, transport };
};
} // namespace

TEST_F (BarTest, KeysAndBoxesLineUpWithTheGridColumns)
{
    // Four keys span eight steps; a chain box sits in each step column.
    for (int k = 0; k < 16; k += 4)
        EXPECT_FLOAT_EQ (bar.keyX (k) - 166.0f, (float) StepGrid::stepX (2 * k));
    // Each key spans two step columns, so key k starts where step 2k does.
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ (ChainBar::boxBounds (i).toNearestInt(), StepGrid::keyBounds (0, i).withY (0));

    struct Case { float x, y; int index; };
    // Traced edges: key 0 hits from x 164 to 223.4, there is a gap at 224, and key 1 is hit at
    // 226; heights 2 to 47 hit, while 1.9 and 47.1 miss.
    for (const auto c : { Case { 164.0f, 25.0f, 0 }, Case { 163.9f, 25.0f, -1 }, Case { 223.4f, 25.0f, 0 },
                          Case { 224.0f, 25.0f, -1 }, Case { 226.0f, 25.0f, 1 }, Case { 412.0f, 25.0f, 4 },
                          Case { 1153.0f, 25.0f, 15 }, Case { 200.0f, 1.9f, -1 }, Case { 200.0f, 47.0f, 0 },
                          Case { 200.0f, 47.1f, -1 } })
        EXPECT_EQ (bar.keyAt ({ c.x, c.y }), c.index) << "key at " << c.x << ", " << c.y;

    // Box 0 still answers at x -2 and y -4, so the first box reaches past the left and top edges;
    // there is a gap at 118, and box 31 ends before 986.
    for (const auto c : { Case { -2.0f, 10.0f, 0 }, Case { 27.9f, 10.0f, 0 }, Case { 28.0f, 10.0f, 1 },
                          Case { 118.0f, 10.0f, -1 }, Case { 122.0f, 10.0f, 4 }, Case { 10.0f, -4.0f, 0 },
                          Case { 10.0f, 25.0f, 0 }, Case { 10.0f, 25.1f, -1 }, Case { 985.9f, 10.0f, 31 }, Case { 986.0f, 10.0f, -1 } })
        EXPECT_EQ (ChainBar::boxAt ({ c.x, c.y }), c.index) << "box at " << c.x << ", " << c.y;
}

TEST_F (BarTest, TooltipNamesTheHostGenerically)
{
    // The host is named through wording::host, and the second check keeps one particular host name
    // out of the text.
    EXPECT_TRUE (bar.getTooltip().endsWith (juce::String ("Automatable in ") + wording::host + " as \"Pattern\"."));
    EXPECT_FALSE (bar.getTooltip().contains ("Live"));
}

TEST_F (BarTest, KeySelectsWhenStoppedAndQueuesWhilePlaying)
{
    {
        // A Gesture presses when built and releases when it goes out of scope, so the key shows
        // pressed only inside this block, and the selection is counted once.
        Gesture press (bar, keyCentre (5));
        EXPECT_EQ (bar.getPressedKey(), 5);
    }
    EXPECT_EQ (bar.getPressedKey(), -1);
    EXPECT_EQ (patterns.edited, 5);
    EXPECT_EQ (patterns.queued, 5);
    EXPECT_EQ (patterns.selections, 1);

    patterns.playing = true;
    // While playing, a press only queues the slot; the edited slot follows later.
    pressKey (9);
    EXPECT_EQ (patterns.queued, 9);
    EXPECT_EQ (patterns.edited, 5) << "while playing the editor stays until the pattern comes round";
    // refreshAt recomputes NEXT and the blink for the given time; at 0 ms the blink is on.
    bar.refreshAt (0);
    EXPECT_EQ (bar.nextSlot(), 9);
    EXPECT_TRUE (bar.isBlinkOn());
    patterns.playing = false;

    // A press outside every key does nothing.
    click (bar, 60.0f, 25.0f);
    // Presses at x 60 and in the gap at 225 leave the queue at 9.
    click (bar, 225.0f, 25.0f);   // between keys 1 and 2
    EXPECT_EQ (patterns.queued, 9);
}

TEST_F (BarTest, NextBlinksEvery220msOnlyWhenItDiffersAndFollowsAPlayingChain)
{
    struct Case { int edit, queued, position; juce::uint32 ms; int next; bool blink; };
    patterns.putChain ({ 3, 1, 4, 1, 5 });
    // Traced: stopped, NEXT is the queued slot and blinks only when it differs from the edited
    // one, on for 0 to 219 ms, off at 220, on again at 440. At chain position 2, NEXT is entry 3
    // (slot 1); at the last position 4, it wraps to entry 0 (slot 3).
    for (const auto c : { Case { 0, 2, -1, 0, 2, true }, Case { 0, 2, -1, 219, 2, true }, Case { 0, 2, -1, 220, 2, false },
                          Case { 0, 2, -1, 440, 2, true }, Case { 2, 2, -1, 0, 2, false }, Case { 0, 2, 2, 0, 1, true },
                          Case { 1, 2, 2, 0, 1, false }, Case { 0, 2, 4, 0, 3, true } })
    {
        patterns.edited = c.edit;
        patterns.queued = c.queued;
        transport.chainBox = c.position;
        bar.refreshAt (c.ms);
        EXPECT_EQ (bar.nextSlot(), c.next) << "position " << c.position << " at " << c.ms;
        EXPECT_EQ (bar.isBlinkOn(), c.blink) << "position " << c.position << " at " << c.ms;
    }
}

TEST_F (BarTest, WriteModeAppendsKeysToTheChainUpToThirtyTwo)
{
    // Both bars are put in WRITE mode; the chain bar's mode drives its drawing, while presses go
    // through the pattern bar.
    bar.setWriteMode (true);
    chainBar.setWriteMode (true);
    // The slots cycle 3, 7, 11, 15, so 32 presses fill the chain.
    for (int i = 0; i < 32; ++i)
        pressKey ((3 + 4 * i) % 16);
    EXPECT_EQ (std::vector<int> (patterns.chainSlots.begin(), patterns.chainSlots.begin() + 4), (std::vector<int> { 3, 7, 11, 15 }));
    ASSERT_EQ (patterns.chainUsed, 32);

    pressKey (6);   // the 33rd press
    EXPECT_EQ (patterns.chainUsed, 32);
    // The 33rd press is dropped; the last entry keeps (3 + 124) % 16 = 15.
    EXPECT_EQ (patterns.chainSlots[31], (3 + 4 * 31) % 16);
    // edited and queued keep the fixture's starting 0 because WRITE presses never select.
    EXPECT_EQ (patterns.edited, 0) << "WRITE never selects";
    EXPECT_EQ (patterns.queued, 0);

    bar.setWriteMode (false);
    pressKey (6);
    EXPECT_EQ (patterns.edited, 6);
    EXPECT_EQ (patterns.chainUsed, 32);
}

TEST_F (BarTest, RightClickOpensTheMenuInsteadOfSelecting)
{
    bar.setWriteMode (true);
    // A right-click in WRITE mode neither appends to the chain nor shows a pressed key.
    pressKey (6, right);
    EXPECT_EQ (bar.menuFor, std::optional<int> (6));
    EXPECT_EQ (patterns.chainUsed, 0);
    EXPECT_EQ (bar.getPressedKey(), -1);

    patterns.putChain ({ 2, 7 });
    click (chainBar, boxCentre (1).x, boxCentre (1).y, right);
    EXPECT_EQ (chainBar.menuFor, std::optional<int> (1));
    chainBar.menuFor.reset();
    // Box 2 lies past a two-entry chain, so no menu is asked for.
    click (chainBar, boxCentre (2).x, boxCentre (2).y, right);
    EXPECT_FALSE (chainBar.menuFor.has_value()) << "no menu past the chain's end";
}

TEST_F (BarTest, PatternMenuFollowsNotesAndClipboard)
{
    struct Case { int slot; bool copied; bool copy, paste, clear; };
    // Each case gives the slot, whether the clipboard is full, and the expected Copy, Paste and
    // Clear states. Copy and Clear depend on the slot having notes (slot 0 does, slot 3 does not),
    // and both pastes depend on the clipboard alone.
    for (const auto c : { Case { 0, false, true, false, true }, Case { 3, false, false, false, false },
                          Case { 3, true, false, true, false }, Case { 0, true, true, true, true } })
    {
        patterns.clipboardHolds = c.copied;
        auto entries = menuEntries (bar.createMenu (c.slot));
        // The header shows the one-based slot number.
        EXPECT_EQ (entries[0].text, "PATTERN " + juce::String (c.slot + 1));
        EXPECT_EQ (entries[1].text, "Copy");
        EXPECT_EQ (entries[2].text, "Paste");
        EXPECT_EQ (entries[3].text, "Paste as a variation");
        EXPECT_EQ (entries[4].text, "Clear");
        EXPECT_EQ (entries[1].enabled, c.copy) << "slot " << c.slot;
        EXPECT_EQ (entries[2].enabled, c.paste) << "slot " << c.slot;
        EXPECT_EQ (entries[3].enabled, c.paste) << "slot " << c.slot;
        EXPECT_EQ (entries[4].enabled, c.clear) << "slot " << c.slot;
    }
}

TEST_F (BarTest, CopyPasteVariationAndClear)
{
    const auto groove = patterns.slots[0];
    // Pasting with an empty clipboard is not an edit, and copying pushes no undo either.
    bar.handleMenuResult (0, PatternBar::pasteItem);
    EXPECT_EQ (patterns.undoDepth(), 0u) << "nothing to paste yet";

    bar.handleMenuResult (0, PatternBar::copyItem);
    EXPECT_TRUE (patterns.clipboardHolds);
    EXPECT_EQ (patterns.clipboard, groove);
    EXPECT_EQ (patterns.undoDepth(), 0u);

    bar.handleMenuResult (3, PatternBar::pasteItem);
    EXPECT_EQ (patterns.slots[3], groove);
    EXPECT_EQ (patterns.undoDepth(), 1u);

    // Each variation paste is drawn from the clipboard, which keeps the groove, and it counts as
    // one undoable edit.
    bar.handleMenuResult (4, PatternBar::pasteVariationItem);
    EXPECT_EQ (patterns.variationsPasted, std::vector<int> { 4 });
    EXPECT_TRUE (patterns.slots[4].hasNotes());
    EXPECT_NE (patterns.slots[4], groove);
    EXPECT_EQ (patterns.clipboard, groove) << "the clipboard stays for the next variation";
    EXPECT_EQ (patterns.undoDepth(), 2u);

    auto odd = groove;
    // Odd lane lengths show that Clear also resets every lane's length to 16.
    odd.lanes[2].length = 7;
    odd.lanes[9].length = 32;
    patterns.put (3, odd);
    bar.handleMenuResult (3, PatternBar::clearItem);
    EXPECT_EQ (patterns.slots[3], zb::Pattern {});
    for (const auto& lane : patterns.slots[3].lanes)
        EXPECT_EQ (lane.length, 16);
    EXPECT_EQ (patterns.undoDepth(), 3u);

    // Menu result 0 is a dismissed menu, and clearing an empty slot pushes nothing, so the depth
    // stays at 3.
    bar.handleMenuResult (3, PatternBar::clearItem);   // already clear: not an edit
    bar.handleMenuResult (3, 0);                       // menu dismissed
    EXPECT_EQ (patterns.undoDepth(), 3u);
}

TEST_F (BarTest, ChainBoxDragsAndScrollsBetweenTheSixteenPatterns)
{
    struct Case { float rise; int expected; };
    // The box starts at slot 5; a rise of 7 px leaves it there and 8 px moves it up one. Results
    // are clamped to 0..15, so a rise of 100 gives 15 and a drop of 41 or more gives 0; the second
    // entry never moves.
    for (const auto c : { Case { 7.0f, 5 }, Case { 8.0f, 6 }, Case { 100.0f, 15 }, Case { -41.0f, 0 }, Case { -200.0f, 0 } })
    {
        patterns.putChain ({ 5, 0 });
        Gesture g (chainBar, boxCentre (0));
        g.by (3.0f, -c.rise);
        EXPECT_EQ (patterns.chainSlots[0], c.expected) << "rise " << c.rise;
        EXPECT_EQ (patterns.chainSlots[1], 0);
    }
    EXPECT_EQ (patterns.chainEntries(), (std::vector<int> { 0, 0 }));

    patterns.putChain ({ 5, 0 });
    struct Wheel { float notches; int expected; };
    // Wheel steps accumulate between events: two half notches together make one step (2 to 3).
    // Twenty notches clamp at 15, and -3 then gives 12.
    for (const auto w : { Wheel { 1, 1 }, Wheel { 1, 2 }, Wheel { 0.5f, 2 }, Wheel { 0.5f, 3 }, Wheel { 20, 15 }, Wheel { -3, 12 } })
    {
        wheel (chainBar, boxCentre (1).x, boxCentre (1).y, w.notches * WheelSteps::notchDelta());
        EXPECT_EQ (patterns.chainSlots[1], w.expected) << "after " << w.notches << " notches";
    }
    EXPECT_EQ (patterns.chainEntries(), (std::vector<int> { 5, 12 }));

    // Boxes past the end ignore clicks, drags and the wheel; a press there also ends an earlier drag.
    const auto before = patterns.chainSlots;
    {
        // The press on box 4, past the chain's end, ends g's drag, so neither drag changes
        // anything; the wheel on box 2 is ignored too.
        Gesture g (chainBar, boxCentre (0));
        Gesture beyond (chainBar, boxCentre (4));
        beyond.by (0.0f, -50.0f);
        g.by (0.0f, -50.0f);
    }
    wheel (chainBar, boxCentre (2).x, boxCentre (2).y, 1.0f);
    EXPECT_EQ (patterns.chainSlots, before);
    EXPECT_EQ (patterns.chainUsed, 2);
}

TEST_F (BarTest, ChainMenuDuplicatesRemovesAndClears)
{
    patterns.putChain ({ 0, 5, 9 });
    auto entries = menuEntries (chainBar.createMenu (1));
    // The header names the one-based chain step and pattern: index 1 holding slot 5.
    EXPECT_EQ (entries[0].text, "CHAIN STEP 2  -  PATTERN 6");
    EXPECT_EQ (entries[1].text, "Duplicate");
    EXPECT_EQ (entries[2].text, "Remove");
    EXPECT_EQ (entries[3].text, "Clear the chain");
    EXPECT_TRUE (entries[1].enabled);

    // Duplicate inserts a copy right after the entry, and Remove shifts the rest down; an index
    // past the end is ignored.
    chainBar.handleMenuResult (1, ChainBar::duplicateItem);
    EXPECT_EQ (patterns.chainEntries(), (std::vector<int> { 0, 5, 5, 9 }));
    chainBar.handleMenuResult (0, ChainBar::removeItem);
    EXPECT_EQ (patterns.chainEntries(), (std::vector<int> { 5, 5, 9 }));
    chainBar.handleMenuResult (7, ChainBar::duplicateItem);   // out of range
    EXPECT_EQ (patterns.chainEntries(), (std::vector<int> { 5, 5, 9 }));
    chainBar.handleMenuResult (2, ChainBar::clearChainItem);
    EXPECT_EQ (patterns.chainUsed, 0);

    patterns.putChain ({ 4 });
    chainBar.handleMenuResult (0, ChainBar::removeItem);
    EXPECT_EQ (patterns.chainUsed, 0) << "removing the only entry leaves an empty chain";

    patterns.putChain (std::vector<int> (32, 3));
    // With all 32 entries used, Duplicate is disabled and choosing it anyway changes nothing.
    EXPECT_FALSE (menuEntries (chainBar.createMenu (31))[1].enabled);
    chainBar.handleMenuResult (31, ChainBar::duplicateItem);
    EXPECT_EQ (patterns.chainUsed, 32);
}

//==============================================================================
namespace
{
juce::Colour lampColour (const juce::Image& image, float cx)
{
    // Samples one pixel to the right of the lamp's centre, at y 6.
    return pictures::averageColour (image, { cx + 1.0f, 6.0f, 1.0f, 1.0f });   // clear of the highlight and rim
}

const juce::Colour lampOn { 0xffff3a24 }, lampOff { 0xff5a1c14 };
} // namespace

TEST_F (BarTest, PatternBarPictureShowsLampsCapsAndTheNextSlot)
{
    // Slot 2 is queued while slot 0 is edited, so NEXT differs and both lamps light at 0 ms.
    patterns.edited = 0;
    patterns.queued = 2;
    patterns.put (5, patterns.slots[0]);
    bar.refreshAt (0);

    const auto image = pictureOnMetal ("pattern-bar", bar, false);
    const auto lampX = [&] (int k) { return bar.keyX (k) + PatternBar::keyWidth / 2; };
    EXPECT_TRUE (coloursNear (lampColour (image, lampX (0)), lampOn, 16)) << "the slot being edited";
    EXPECT_TRUE (coloursNear (lampColour (image, lampX (2)), lampOn, 16)) << "the next slot, blink on";
    EXPECT_TRUE (coloursNear (lampColour (image, lampX (1)), lampOff, 16));
    EXPECT_TRUE (coloursNear (lampColour (image, lampX (15)), lampOff, 16));

    // Each group of four caps in its own named key colour: nearer to it than to the other three.
    for (int k = 0; k < 16; ++k)
    {
        const auto face = pictures::averageColour (image, { bar.keyX (k) + 8.0f, 22.0f, 20.0f, 6.0f });
        const auto& colours = theme::keyColours;
        const auto nearest = std::min_element (colours.begin(), colours.end(), [face] (auto a, auto b) {
            return pictures::colourDistance (face, a) < pictures::colourDistance (face, b);
        });
        EXPECT_EQ (nearest - colours.begin(), k / 4) << "key " << k;
        // Key k belongs to group k / 4, so keys 0 to 3 use keyColours[0], and so on.
        EXPECT_TRUE (coloursNear (face, colours[(size_t) (k / 4)], 40)) << "key " << k;
    }

    // The NEXT read-out is bright while the blink is on and dim while it is off.
    const juce::Rectangle<float> status (96.0f, 20.0f, 40.0f, 12.0f);
    const auto brightOn = brightness (pictures::averageColour (image, status));
    // At 220 ms the blink is off, so the read-out dims and lamp 2 goes out.
    bar.refreshAt (220);
    const auto offImage = pictureOnMetal ("pattern-bar-blink-off", bar, false);
    EXPECT_GT (brightOn, brightness (pictures::averageColour (offImage, status)) + 0.03f);
    EXPECT_TRUE (coloursNear (lampColour (offImage, lampX (2)), lampOff, 16));
}

TEST_F (BarTest, WritePicturesShowThePressedKeyAndTheFreeBoxBlinking)
{
    patterns.putChain ({ 0, 4, 8, 12, 1 });
    patterns.chainMode = true;
    transport.chainBox = 2;
    bar.setWriteMode (true);
    chainBar.setWriteMode (true);
    chainBar.refreshAt (0);
    {
        // The picture is taken while the key is held; the chain grows from five entries to six.
        Gesture held (bar, keyCentre (9));   // appends pattern 10 to the chain
        pictureOnMetal ("pattern-bar-write", bar, false);
    }
    ASSERT_EQ (patterns.chainUsed, 6);

    // The picture adds this margin around the bar, so box bounds are shifted by it when sampling.
    constexpr int margin = 6;
    const auto image = pictureOnMetal ("chain-bar", chainBar, false, margin);
    const auto inBox = [&] (int i, float dx, float dy, float w, float h) {
        const auto b = ChainBar::boxBounds (i);
        return pictures::averageColour (image, { b.getX() + margin + dx, b.getY() + margin + dy, w, h });
    };
    // The playing box is filled in its slot's cap colour; the others are black displays.
    EXPECT_TRUE (coloursNear (inBox (2, 2.0f, 3.0f, 3.0f, 3.0f), theme::keyColours[2], 10));
    EXPECT_LT (brightness (inBox (1, 2.0f, 3.0f, 3.0f, 3.0f)), 0.12f);
    // The first free box carries the WRITE ring, red while the blink is on.
    EXPECT_TRUE (nearer (inBox (6, 0.5f, 8.0f, 1.0f, 6.0f), juce::Colour (0xffff4632), juce::Colour (0xffecebe7)));
    EXPECT_FALSE (nearer (inBox (7, 0.5f, 8.0f, 1.0f, 6.0f), juce::Colour (0xffff4632), juce::Colour (0xffecebe7)));

    patterns.chainMode = false;
    transport.chainBox = -1;
    chainBar.setWriteMode (false);
    chainBar.refreshAt (0);
    const auto stopped = pictureOnMetal ("chain-bar-off", chainBar, false, margin);
    const auto b = ChainBar::boxBounds (2);
    // With chain mode off, no playing position and WRITE off, box 2 is drawn dark.
    EXPECT_LT (brightness (pictures::averageColour (stopped, { b.getX() + margin + 2.0f, margin + 3.0f, 3.0f, 3.0f })), 0.2f);
}
