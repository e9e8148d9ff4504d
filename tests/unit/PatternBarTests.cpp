// The pattern bar and the chain bar on a real processor: selecting, queuing, the NEXT and CHAIN
// read-outs, WRITE mode filling the chain, the slot and chain menus, chain boxes dragged and
// scrolled, and pictures of both bars (build/test-artefacts/pictures).

#include "WidgetTesting.h"

#include "engine/plugin/ZumbrelProcessor.h"
#include "widgets/ChainBar.h"
#include "widgets/PatternBar.h"
#include "widgets/StepGrid.h"

#include <gtest/gtest.h>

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
    void showMenu (int index) override { menuFor = index; }
    std::optional<int> menuFor;
};

struct MenuEntry
{
    juce::String text;
    bool enabled = false;
};

// The items of a menu by id, and its section header under id 0.
std::map<int, MenuEntry> menuEntries (const juce::PopupMenu& menu)
{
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

std::vector<int> chainOf (const ZumbrelProcessor& p)
{
    return { p.patterns().chain().begin(), p.patterns().chain().begin() + p.patterns().chainLength() };
}

void setChain (ZumbrelProcessor& p, std::vector<int> entries)
{
    zb::PatternStore::ChainEntries chain {};
    std::copy (entries.begin(), entries.end(), chain.begin());
    p.patterns().setChain (chain, (int) entries.size());
}

juce::String chainProperty (ZumbrelProcessor& p)
{
    return p.parameters.state.getProperty ("chain").toString();
}

struct BarTest : ::testing::Test
{
    BarTest()
    {
        bar.setSize (1154, 52);
        bar.setGridSpan (166.0f, 988.0f);
        chainBar.setSize (988, 22);
    }

    juce::Point<float> keyCentre (int k) const { return { bar.keyX (k) + PatternBar::keyWidth / 2, 25.0f }; }
    void pressKey (int k, juce::ModifierKeys mods = left) { click (bar, keyCentre (k).x, keyCentre (k).y, mods); }
    static juce::Point<float> boxCentre (int i) { return ChainBar::boxBounds (i).getCentre(); }

    ZumbrelProcessor processor;
    MenuProbe<PatternBar> bar { processor };
    MenuProbe<ChainBar> chainBar { processor };
};
} // namespace

TEST_F (BarTest, KeysAndBoxesLineUpWithTheGridColumns)
{
    // Four keys span eight steps; a chain box sits in each step column.
    for (int k = 0; k < 16; k += 4)
        EXPECT_FLOAT_EQ (bar.keyX (k) - 166.0f, (float) StepGrid::stepX (2 * k));
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ (ChainBar::boxBounds (i).toNearestInt(), StepGrid::keyBounds (0, i).withY (0));

    struct Case { float x, y; int index; };
    for (const auto c : { Case { 164.0f, 25.0f, 0 }, Case { 163.9f, 25.0f, -1 }, Case { 223.4f, 25.0f, 0 },
                          Case { 224.0f, 25.0f, -1 }, Case { 226.0f, 25.0f, 1 }, Case { 412.0f, 25.0f, 4 },
                          Case { 1153.0f, 25.0f, 15 }, Case { 200.0f, 1.9f, -1 }, Case { 200.0f, 47.0f, 0 },
                          Case { 200.0f, 47.1f, -1 } })
        EXPECT_EQ (bar.keyAt ({ c.x, c.y }), c.index) << "key at " << c.x << ", " << c.y;

    for (const auto c : { Case { -2.0f, 10.0f, 0 }, Case { 27.9f, 10.0f, 0 }, Case { 28.0f, 10.0f, 1 },
                          Case { 118.0f, 10.0f, -1 }, Case { 122.0f, 10.0f, 4 }, Case { 10.0f, -4.0f, 0 },
                          Case { 10.0f, 25.0f, 0 }, Case { 10.0f, 25.1f, -1 }, Case { 985.9f, 10.0f, 31 }, Case { 986.0f, 10.0f, -1 } })
        EXPECT_EQ (ChainBar::boxAt ({ c.x, c.y }), c.index) << "box at " << c.x << ", " << c.y;
}

TEST_F (BarTest, KeySelectsWhenStoppedAndQueuesWhilePlaying)
{
    {
        Gesture press (bar, keyCentre (5));
        EXPECT_EQ (bar.getPressedKey(), 5);
    }
    EXPECT_EQ (bar.getPressedKey(), -1);
    EXPECT_EQ (processor.patterns().editSlot(), 5);
    EXPECT_EQ (processor.queuedSlot.load(), 5);
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("pattern")->load(), 6.0f);

    processor.playing = true;
    pressKey (9);
    EXPECT_EQ (processor.queuedSlot.load(), 9);
    EXPECT_EQ (processor.patterns().editSlot(), 5) << "while playing the editor stays until the pattern comes round";
    bar.refreshAt (0);
    EXPECT_EQ (bar.nextSlot(), 9);
    EXPECT_TRUE (bar.isBlinkOn());
    processor.playing = false;

    // A press outside every key does nothing.
    click (bar, 60.0f, 25.0f);
    click (bar, 225.0f, 25.0f);   // between keys 1 and 2
    EXPECT_EQ (processor.queuedSlot.load(), 9);
}

TEST_F (BarTest, NextBlinksEvery220msOnlyWhenItDiffersAndFollowsAPlayingChain)
{
    struct Case { int edit, queued, position; juce::uint32 ms; int next; bool blink; };
    setChain (processor, { 3, 1, 4, 1, 5 });
    for (const auto c : { Case { 0, 2, -1, 0, 2, true }, Case { 0, 2, -1, 219, 2, true }, Case { 0, 2, -1, 220, 2, false },
                          Case { 0, 2, -1, 440, 2, true }, Case { 2, 2, -1, 0, 2, false }, Case { 0, 2, 2, 0, 1, true },
                          Case { 1, 2, 2, 0, 1, false }, Case { 0, 2, 4, 0, 3, true } })
    {
        processor.patterns().setEditSlot (c.edit);
        processor.queuedSlot = c.queued;
        processor.chainPositionShown = c.position;
        bar.refreshAt (c.ms);
        EXPECT_EQ (bar.nextSlot(), c.next) << "position " << c.position << " at " << c.ms;
        EXPECT_EQ (bar.isBlinkOn(), c.blink) << "position " << c.position << " at " << c.ms;
    }
}

TEST_F (BarTest, WriteModeAppendsKeysToTheChainUpToThirtyTwo)
{
    bar.setWriteMode (true);
    chainBar.setWriteMode (true);
    for (int i = 0; i < 32; ++i)
        pressKey ((3 + 4 * i) % 16);
    EXPECT_EQ (chainProperty (processor).substring (0, 9), "4 8 12 16");
    ASSERT_EQ (processor.patterns().chainLength(), 32);

    pressKey (6);   // the 33rd press
    EXPECT_EQ (processor.patterns().chainLength(), 32);
    EXPECT_EQ (processor.patterns().chain()[31], (3 + 4 * 31) % 16);
    EXPECT_EQ (processor.patterns().editSlot(), 0) << "WRITE never selects";
    EXPECT_EQ (processor.queuedSlot.load(), 0);

    bar.setWriteMode (false);
    pressKey (6);
    EXPECT_EQ (processor.patterns().editSlot(), 6);
    EXPECT_EQ (processor.patterns().chainLength(), 32);
}

TEST_F (BarTest, RightClickOpensTheMenuInsteadOfSelecting)
{
    bar.setWriteMode (true);
    pressKey (6, right);
    EXPECT_EQ (bar.menuFor, std::optional<int> (6));
    EXPECT_EQ (processor.patterns().chainLength(), 0);
    EXPECT_EQ (bar.getPressedKey(), -1);

    setChain (processor, { 2, 7 });
    click (chainBar, boxCentre (1).x, boxCentre (1).y, right);
    EXPECT_EQ (chainBar.menuFor, std::optional<int> (1));
    chainBar.menuFor.reset();
    click (chainBar, boxCentre (2).x, boxCentre (2).y, right);
    EXPECT_FALSE (chainBar.menuFor.has_value()) << "no menu past the chain's end";
}

TEST_F (BarTest, PatternMenuFollowsNotesAndClipboard)
{
    struct Case { int slot; bool copied; bool copy, paste, clear; };
    for (const auto c : { Case { 0, false, true, false, true }, Case { 3, false, false, false, false },
                          Case { 3, true, false, true, false }, Case { 0, true, true, true, true } })
    {
        if (c.copied)
            processor.patterns().copyToClipboard ({});
        else
            processor.patterns().clearClipboard();
        auto entries = menuEntries (bar.createMenu (c.slot));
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
    const auto groove = processor.patterns().slots()[0];
    bar.handleMenuResult (0, PatternBar::pasteItem);
    EXPECT_EQ (processor.undoDepth(), 0u) << "nothing to paste yet";

    bar.handleMenuResult (0, PatternBar::copyItem);
    EXPECT_TRUE (processor.patterns().hasClipboard());
    EXPECT_EQ (processor.patterns().clipboard(), groove);
    EXPECT_EQ (processor.undoDepth(), 0u);

    bar.handleMenuResult (3, PatternBar::pasteItem);
    EXPECT_EQ (processor.patterns().slots()[3], groove);
    EXPECT_EQ (processor.undoDepth(), 1u);

    bar.handleMenuResult (4, PatternBar::pasteVariationItem);
    EXPECT_TRUE (processor.patterns().slots()[4].hasNotes());
    EXPECT_EQ (processor.patterns().clipboard(), groove) << "the clipboard stays for the next variation";
    EXPECT_EQ (processor.undoDepth(), 2u);

    auto odd = groove;
    odd.lanes[2].length = 7;
    odd.lanes[9].length = 32;
    processor.setSlot (3, odd, false);
    bar.handleMenuResult (3, PatternBar::clearItem);
    EXPECT_EQ (processor.patterns().slots()[3], zb::Pattern {});
    for (const auto& lane : processor.patterns().slots()[3].lanes)
        EXPECT_EQ (lane.length, 16);
    EXPECT_EQ (processor.undoDepth(), 3u);

    bar.handleMenuResult (3, PatternBar::clearItem);   // already clear: not an edit
    bar.handleMenuResult (3, 0);                       // menu dismissed
    EXPECT_EQ (processor.undoDepth(), 3u);
}

TEST_F (BarTest, ChainBoxDragsAndScrollsBetweenTheSixteenPatterns)
{
    struct Case { float rise; int expected; };
    for (const auto c : { Case { 7.0f, 5 }, Case { 8.0f, 6 }, Case { 100.0f, 15 }, Case { -41.0f, 0 }, Case { -200.0f, 0 } })
    {
        setChain (processor, { 5, 0 });
        Gesture g (chainBar, boxCentre (0));
        g.by (3.0f, -c.rise);
        EXPECT_EQ (processor.patterns().chain()[0], c.expected) << "rise " << c.rise;
        EXPECT_EQ (processor.patterns().chain()[1], 0);
    }
    EXPECT_EQ (chainProperty (processor), "1 1");

    setChain (processor, { 5, 0 });
    struct Wheel { float delta; int expected; };
    for (const auto w : { Wheel { 0.1f, 0 }, Wheel { 0.1f, 1 }, Wheel { 2.0f, 15 }, Wheel { -0.5f, 12 } })
    {
        wheel (chainBar, boxCentre (1).x, boxCentre (1).y, w.delta);
        EXPECT_EQ (processor.patterns().chain()[1], w.expected) << "after " << w.delta;
    }
    EXPECT_EQ (chainProperty (processor), "6 13");

    // Boxes past the end ignore clicks, drags and the wheel; a press there also ends an earlier drag.
    const auto before = processor.patterns().chain();
    {
        Gesture g (chainBar, boxCentre (0));
        Gesture beyond (chainBar, boxCentre (4));
        beyond.by (0.0f, -50.0f);
        g.by (0.0f, -50.0f);
    }
    wheel (chainBar, boxCentre (2).x, boxCentre (2).y, 1.0f);
    EXPECT_EQ (processor.patterns().chain(), before);
    EXPECT_EQ (processor.patterns().chainLength(), 2);
}

TEST_F (BarTest, ChainMenuDuplicatesRemovesAndClears)
{
    setChain (processor, { 0, 5, 9 });
    auto entries = menuEntries (chainBar.createMenu (1));
    EXPECT_EQ (entries[0].text, "CHAIN STEP 2  -  PATTERN 6");
    EXPECT_EQ (entries[1].text, "Duplicate");
    EXPECT_EQ (entries[2].text, "Remove");
    EXPECT_EQ (entries[3].text, "Clear the chain");
    EXPECT_TRUE (entries[1].enabled);

    chainBar.handleMenuResult (1, ChainBar::duplicateItem);
    EXPECT_EQ (chainOf (processor), (std::vector<int> { 0, 5, 5, 9 }));
    EXPECT_EQ (chainProperty (processor), "1 6 6 10");
    chainBar.handleMenuResult (0, ChainBar::removeItem);
    EXPECT_EQ (chainOf (processor), (std::vector<int> { 5, 5, 9 }));
    chainBar.handleMenuResult (7, ChainBar::duplicateItem);   // out of range
    EXPECT_EQ (chainOf (processor), (std::vector<int> { 5, 5, 9 }));
    chainBar.handleMenuResult (2, ChainBar::clearChainItem);
    EXPECT_EQ (processor.patterns().chainLength(), 0);
    EXPECT_EQ (chainProperty (processor), "");

    setChain (processor, { 4 });
    chainBar.handleMenuResult (0, ChainBar::removeItem);
    EXPECT_EQ (processor.patterns().chainLength(), 0) << "removing the only entry leaves an empty chain";

    setChain (processor, std::vector<int> (32, 3));
    EXPECT_FALSE (menuEntries (chainBar.createMenu (31))[1].enabled);
    chainBar.handleMenuResult (31, ChainBar::duplicateItem);
    EXPECT_EQ (processor.patterns().chainLength(), 32);
}

//==============================================================================
namespace
{
juce::Colour lampColour (const juce::Image& image, float cx)
{
    return pictures::averageColour (image, { cx + 1.0f, 6.0f, 1.0f, 1.0f });   // clear of the highlight and rim
}

const juce::Colour lampOn { 0xffff3a24 }, lampOff { 0xff5a1c14 };
} // namespace

TEST_F (BarTest, PatternBarPictureShowsLampsCapsAndTheNextSlot)
{
    processor.patterns().setEditSlot (0);
    processor.queuedSlot = 2;
    processor.setSlot (5, processor.patterns().slots()[0], false);
    bar.refreshAt (0);

    const auto image = pictureOnMetal ("pattern-bar", bar, false);
    const auto lampX = [&] (int k) { return bar.keyX (k) + PatternBar::keyWidth / 2; };
    EXPECT_TRUE (coloursNear (lampColour (image, lampX (0)), lampOn, 16)) << "the slot being edited";
    EXPECT_TRUE (coloursNear (lampColour (image, lampX (2)), lampOn, 16)) << "the next slot, blink on";
    EXPECT_TRUE (coloursNear (lampColour (image, lampX (1)), lampOff, 16));
    EXPECT_TRUE (coloursNear (lampColour (image, lampX (15)), lampOff, 16));

    // Cap faces in the four group colours.
    for (int k : { 1, 6, 9, 14 })
    {
        const auto c = theme::keyColours[(size_t) (k / 4)];
        const auto face = pictures::averageColour (image, { bar.keyX (k) + 8.0f, 22.0f, 20.0f, 6.0f });
        EXPECT_TRUE (coloursNear (face, c.brighter (0.14f).interpolatedWith (c, 0.55f), 16)) << "key " << k;
    }

    // The NEXT read-out is bright while the blink is on and dim while it is off.
    const juce::Rectangle<float> status (96.0f, 20.0f, 40.0f, 12.0f);
    const auto brightOn = brightness (pictures::averageColour (image, status));
    bar.refreshAt (220);
    const auto offImage = pictureOnMetal ("pattern-bar-blink-off", bar, false);
    EXPECT_GT (brightOn, brightness (pictures::averageColour (offImage, status)) + 0.03f);
    EXPECT_TRUE (coloursNear (lampColour (offImage, lampX (2)), lampOff, 16));
}

TEST_F (BarTest, WritePicturesShowThePressedKeyAndTheFreeBoxBlinking)
{
    setChain (processor, { 0, 4, 8, 12, 1 });
    processor.chainOn = true;
    processor.chainPositionShown = 2;
    bar.setWriteMode (true);
    chainBar.setWriteMode (true);
    chainBar.refreshAt (0);
    {
        Gesture held (bar, keyCentre (9));   // appends pattern 10 to the chain
        pictureOnMetal ("pattern-bar-write", bar, false);
    }
    ASSERT_EQ (processor.patterns().chainLength(), 6);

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

    processor.chainOn = false;
    processor.chainPositionShown = -1;
    chainBar.setWriteMode (false);
    chainBar.refreshAt (0);
    const auto stopped = pictureOnMetal ("chain-bar-off", chainBar, false, margin);
    const auto b = ChainBar::boxBounds (2);
    EXPECT_LT (brightness (pictures::averageColour (stopped, { b.getX() + margin + 2.0f, margin + 3.0f, 3.0f, 3.0f })), 0.2f);
}
