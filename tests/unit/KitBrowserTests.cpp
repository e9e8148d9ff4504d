// The kit browser on a real processor with scratch folders: what each filter, pack and search
// shows, the pack keys, loading by click and key, the stars, the description, renaming and moving
// to the trash through the dialogs, and how it looks.

#include "MessageLoop.h"
#include "PictureTesting.h"
#include "PresetScratch.h"
#include "SyntheticMouse.h"
#include "WidgetTesting.h"

#include "editor/PresetBridge.h"
#include "widgets/KitBrowser.h"
#include "widgets/KitBrowserDrawing.h"
#include "widgets/ZumbrelLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
using Show = KitBrowser::Show;

// Keeps the messages the browser would show in a box.
struct RecordingBrowser : KitBrowser
{
    using KitBrowser::KitBrowser;
    // Each message is stored as "title: message", which is the form the rename test compares
    // against, so a test can check what would have been shown without any box opening.
    void tell (const juce::String& title, const juce::String& message) override { told.add (title + ": " + message); }
    // Holds every message passed to tell, oldest first.
    juce::StringArray told;
};

// Each test gets a real processor behind a PresetBridge, and the browser is built only when open()
// is called. A test can therefore lay out kits and presets on disk first, and the first refresh
// will see them.
class KitBrowserTest : public PresetScratch
{
protected:
    // The processor is declared before the bridge because members are built in declaration order
    // and the bridge is given *processor. In reverse order the bridge would be built from a null
    // pointer.
    std::unique_ptr<ZumbrelProcessor> processor = std::make_unique<ZumbrelProcessor>();
    std::unique_ptr<PresetBridge> bridge = std::make_unique<PresetBridge> (*processor);
    // The look is declared before the browser, so it is destroyed after the browser that was given
    // a pointer to it.
    ZumbrelLookAndFeel look;
    std::unique_ptr<RecordingBrowser> browser;
    // These count the browser's onClose and onSave callbacks, and statuses keeps each onStatus
    // line in order. Key and dialog tests check these values instead of watching windows.
    int closes = 0, saves = 0;
    juce::StringArray statuses;

    // Kits in the user's folder and the factory folder, in three packs, and two presets of the user's.
    void makeLibrary()
    {
        // The user's TECHNO pack is spelt "Techno" and the factory one "techno". The pack test
        // expects a single TECHNO key, so packs that differ only in case count as one. "Dusty" is
        // given no pack.
        makeKit (kits(), "Dusty");
        makeKit (kits(), "Warehouse Kit", "Techno");
        makeKit (kits(), "Low End", "Deep House");
        makeKit (factory, "Deep Pads", "techno");
        makePreset ("Mine");
        makePreset ("Deep Cuts");
    }

    // Every call replaces any earlier browser. The callbacks are wired before refresh(), so
    // anything the first fill reports is already counted.
    RecordingBrowser& open()
    {
        browser = std::make_unique<RecordingBrowser> (*bridge);
        browser->setLookAndFeel (&look);
        browser->setBounds (0, 0, 1376, 638);
        browser->onClose = [this] { ++closes; };
        browser->onSave = [this] { ++saves; };
        browser->onStatus = [this] (const juce::String& s) { statuses.add (s); };
        browser->refresh();
        return *browser;
    }

    // The browser is destroyed first. The processor's pending messages are then dispatched before
    // the base class removes the scratch folders.
    void TearDown() override
    {
        browser.reset();
        processor->dispatchPendingMessages();
        PresetScratch::TearDown();
    }

    // getVisible() gives indices into getEntries() in the order the rows are shown, so the names
    // come out in on-screen order.
    juce::StringArray shownNames() const
    {
        juce::StringArray names;
        for (int i : browser->getVisible())
            names.add (browser->getEntries()[(size_t) i].name);
        return names;
    }

    // Returns -1 when the name is not among the shown rows, for example once a preset has gone to
    // the trash.
    int rowOf (const juce::String& name) const { return shownNames().indexOf (name); }

    // A JUCE ListBox only keeps components for rows that are on screen, so the row is scrolled
    // into view before its component is fetched. EXPECT_NE is used here because gtest's ASSERT
    // macros cannot be used in a function that returns a value.
    juce::Component& rowComponent (int row)
    {
        browser->getList().scrollToEnsureRowIsOnscreen (row);
        auto* c = browser->getList().getComponentForRowNumber (row);
        EXPECT_NE (c, nullptr) << row;
        return *c;
    }

    // y = 13 is inside a row. The default x = 200 lands on the name, while the tests use x = 12 to
    // hit the star column.
    void clickRow (int row, float x = 200.0f) { widgettest::click (rowComponent (row), x, 13.0f); }

    // A key pressed in a component; a text field answers Return and Escape through the message loop.
    static void key (juce::Component& c, int code)
    {
        c.keyPressed (juce::KeyPress (code));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    }

    // The key is sent to the open dialog. The helper then waits until the browser no longer holds
    // a dialog, and fails the test if the dialog never closes.
    void pressInDialog (int keyCode)
    {
        auto* dialog = browser->getDialog();
        ASSERT_NE (dialog, nullptr);
        static_cast<juce::Component*> (dialog)->keyPressed (juce::KeyPress (keyCode));
        ASSERT_TRUE (runUntil ([this] { return browser->getDialog() == nullptr; }));
    }
};
} // namespace

// The library holds 10 factory synth kits, 4 sample kits and 2 presets, which is 16 entries; that
// is the "OF 16" in every count. Each case sets show, pack and search together, and the test
// checks the rows, the search text, the count and which show key is lit.
TEST_F (KitBrowserTest, ShowPackAndSearchDecideTheRows)
{
    makeLibrary();
    auto& b = open();
    const juce::StringArray synths { "Warehouse 909", "Deep Velvet", "Berlin Concrete", "Detroit Chrome", "Tape Jack",
                                     "Dusty Garage", "Acid Basement", "Minimal Glass", "Afro Machine", "Cowbell Carnival" };
    // Only one user preset and one factory kit are starred. The FAVORITES case lists "Tape Jack"
    // before "Mine", the same order the two have in the full list.
    processor->toggleFavorite ("user:Mine.zbkit");
    processor->toggleFavorite ("factory:Tape Jack");
    b.refresh();

    // The cases show how search works. Every word must match, ignoring case, order and extra
    // spaces. A kit's pack also counts as text: "deep techno" finds only "Deep Pads", whose pack
    // is techno. "deep" finds "Low End" through its Deep House pack.
    const struct
    {
        Show show;
        const char* pack;
        const char* search;
        juce::StringArray expected;
    } cases[] {
        { Show::sampleKits, "", "", { "Dusty", "Low End", "Deep Pads", "Warehouse Kit" } },
        { Show::sampleKits, "TECHNO", "", { "Deep Pads", "Warehouse Kit" } },
        { Show::myPresets, "", "", { "Deep Cuts", "Mine" } },
        { Show::favourites, "", "", { "Tape Jack", "Mine" } },
        { Show::all, "", "deep techno", { "Deep Pads" } },
        { Show::all, "", "  TECHNO   Deep ", { "Deep Pads" } },
        { Show::all, "", "deep", { "Deep Velvet", "Low End", "Deep Pads", "Deep Cuts" } },
        { Show::all, "", "mine", { "Mine" } },
        { Show::all, "DEEP HOUSE", "", { "Low End" } },
        { Show::favourites, "", "tape", { "Tape Jack" } },
        { Show::all, "", "xylophone", {} },
    };
    for (const auto& c : cases)
    {
        b.setFilter (c.show, c.pack, c.search);
        EXPECT_EQ (shownNames(), c.expected) << kitfilter::label (c.show) << " / " << c.pack << " / " << c.search;
        EXPECT_EQ (b.getSearchField().getText(), c.search);
        // The total stays 16 whatever the filter, so only the first number follows the rows. For
        // example, the TECHNO case reads "2 OF 16 PRESETS".
        EXPECT_EQ (b.countText(), juce::String (c.expected.size()) + " OF 16 PRESETS");
        // Exactly one show key is lit, and it is always the one the filter names.
        for (int s = 0; s < kitfilter::numShows; ++s)
            EXPECT_EQ (b.getShowButton ((Show) s).getToggleState(), s == (int) c.show);
    }
    // The last case, "xylophone", leaves no rows, so this is the text for a search that matches
    // nothing.
    EXPECT_EQ (b.emptyText(), "NOTHING MATCHES");

    // Clearing every filter brings back all 16 rows, with the factory synth kits first. setFilter
    // alone drops the selection. refresh() then selects the processor's current preset, which is
    // at row 0.
    b.setFilter (Show::all, {}, {});
    EXPECT_EQ (shownNames().size(), 16);
    EXPECT_EQ (shownNames()[0], synths[0]);
    EXPECT_EQ (b.getSelectedRow(), -1) << "nothing was selected when the filter changed";
    b.refresh();
    EXPECT_EQ (b.getSelectedRow(), 0) << "a refresh selects the current preset";
}

// Pack keys exist only while sample kits exist. The first key, ALL PACKS, is lit when no pack is
// chosen, and each pack in getPacks() gets one key after it.
TEST_F (KitBrowserTest, PackKeysNarrowToSampleKitsAndShowKeysKeepOrClearThePack)
{
    auto& b = open();
    EXPECT_TRUE (b.getPackButtons().isEmpty()) << "no sample kits: not even ALL PACKS";

    makeLibrary();
    b.refresh();
    ASSERT_EQ (b.getPackButtons().size(), 4);
    EXPECT_EQ (b.getPackButtons()[0]->getButtonText(), "ALL PACKS");
    EXPECT_EQ (b.getPacks(), juce::StringArray ("MY KITS", "DEEP HOUSE", "TECHNO"));
    EXPECT_TRUE (b.getPackButtons()[0]->getToggleState());

    // Index 0 is ALL PACKS, so index 3 is the third pack, TECHNO.
    const auto packKey = [&b] (int i) -> juce::Button& { return *b.getPackButtons()[i]; };
    const struct
    {
        Show before;
        Show after;
    } narrowing[] { { Show::synthKits, Show::sampleKits }, { Show::myPresets, Show::sampleKits },
                    { Show::sampleKits, Show::sampleKits }, { Show::all, Show::all }, { Show::favourites, Show::favourites } };
    for (const auto& c : narrowing)
    {
        b.setFilter (c.before, {}, {});
        mouse::click (packKey (3));
        EXPECT_EQ (b.getShow(), c.after) << kitfilter::label (c.before);
        EXPECT_EQ (b.getPack(), "TECHNO");
        EXPECT_TRUE (packKey (3).getToggleState());
        EXPECT_FALSE (packKey (0).getToggleState());
    }

    const struct
    {
        Show show;
        bool keepsPack;
    } showKeys[] { { Show::synthKits, false }, { Show::myPresets, false }, { Show::all, true }, { Show::favourites, true },
                   { Show::sampleKits, true } };
    for (const auto& c : showKeys)
    {
        b.setFilter (Show::sampleKits, "TECHNO", {});
        mouse::click (b.getShowButton (c.show));
        EXPECT_EQ (b.getShow(), c.show);
        EXPECT_EQ (b.getPack(), c.keepsPack ? "TECHNO" : "") << kitfilter::label (c.show);
    }

    // A pack that left the disk clears the filter; when every kit is gone ALL PACKS stays alone.
    b.setFilter (Show::all, "TECHNO", {});
    // Both TECHNO kits are deleted. After the refresh the pack no longer exists, so the pack
    // filter that named it falls back to empty.
    kits().getChildFile ("Warehouse Kit").deleteRecursively();
    factory.getChildFile ("Deep Pads").deleteRecursively();
    b.refresh();
    EXPECT_TRUE (b.getPack().isEmpty());
    // With every user kit gone and the factory one already deleted, no sample kit remains. Unlike
    // the very first refresh, the ALL PACKS key is kept.
    kits().deleteRecursively();
    b.refresh();
    ASSERT_EQ (b.getPackButtons().size(), 1);
    EXPECT_EQ (b.getPackButtons()[0]->getButtonText(), "ALL PACKS");
}

// User sample kits load under a "kit:" key, factory entries under "factory:" and the user's
// presets under "user:". The description shown after the click comes from the kit's folder, which
// has samples for the first two sounds only.
TEST_F (KitBrowserTest, AClickLoadsAtOnceAndTheSecondUndoesKnobChanges)
{
    makeLibrary();
    auto& b = open();
    const int dusty = rowOf ("Dusty");
    clickRow (dusty);
    EXPECT_EQ (processor->getPresetKey(), "kit:Dusty");
    EXPECT_EQ (b.getSelectedRow(), dusty);
    EXPECT_EQ (b.getDescribedKey(), "kit:Dusty");
    EXPECT_TRUE (b.getDescription().sounds[0].sample) << "described from the folder: BD plays its sample";
    EXPECT_TRUE (b.getDescription().sounds[1].sample);
    EXPECT_FALSE (b.getDescription().sounds[2].sample);

    // A knob is moved to 500 Hz. Clicking the row that is already current loads the kit again
    // rather than doing nothing, so the cutoff goes back to the kit's 18000.
    processor->setParameterValue ("bd_cutoff", 500.0f);
    ASSERT_NEAR (value (*processor, "bd_cutoff"), 500.0f, 1.0f);
    clickRow (dusty);
    EXPECT_NEAR (value (*processor, "bd_cutoff"), 18000.0f, 1.0f) << "loaded again";

    // Stars: a click in the star column stars without loading; under FAVORITES un-starring hides the row.
    const auto keyBefore = processor->getPresetKey();
    clickRow (rowOf ("Mine"), 12.0f);
    EXPECT_EQ (processor->getPresetKey(), keyBefore);
    EXPECT_TRUE (zb::readFavorites().contains ("user:Mine.zbkit"));
    mouse::click (b.getShowButton (Show::favourites));
    EXPECT_EQ (shownNames(), juce::StringArray ("Mine"));
    // Row 0 is "Mine", the only favourite. Un-starring it empties FAVORITES at once and switches
    // to that view's own empty text.
    clickRow (0, 12.0f);
    EXPECT_TRUE (shownNames().isEmpty());
    EXPECT_EQ (b.emptyText(), "NO FAVORITES YET: CLICK A STAR IN THE LIST");

    // A double click (its first click has loaded) closes.
    mouse::click (b.getShowButton (Show::all));
    // Under ALL, row 3 is the factory kit "Detroit Chrome". The single click loads it. The double
    // click is then delivered by hand, because the synthetic click does not produce one, and it
    // closes the browser.
    widgettest::click (rowComponent (3), 200.0f, 13.0f);
    rowComponent (3).mouseDoubleClick (widgettest::mouseEvent (rowComponent (3), { 200.0f, 13.0f }, widgettest::left, { 200.0f, 13.0f }, false));
    EXPECT_EQ (closes, 1);
    EXPECT_EQ (processor->getPresetKey(), "factory:Detroit Chrome");
}

TEST_F (KitBrowserTest, KeysStepLoadSearchAndClose)
{
    makeLibrary();
    auto& b = open();
    auto& list = b.getList();

    // The current preset is row 0, so Down steps to row 1 and loads it straight away. Down then Up
    // ends back on the same kit.
    key (list, juce::KeyPress::downKey);
    EXPECT_EQ (processor->getPresetKey(), "factory:Deep Velvet") << "down moves and loads";
    key (list, juce::KeyPress::downKey);
    key (list, juce::KeyPress::upKey);
    EXPECT_EQ (processor->getPresetKey(), "factory:Deep Velvet");

    // Typing anywhere in the browser searches.
    EXPECT_TRUE (b.keyPressed (juce::KeyPress ('d', {}, 'd')));
    EXPECT_TRUE (b.keyPressed (juce::KeyPress ('u', {}, 'u')));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (b.getSearchField().getText(), "du");
    EXPECT_EQ (shownNames(), juce::StringArray ("Dusty Garage", "Dusty"));
    EXPECT_FALSE (b.keyPressed (juce::KeyPress ('d', juce::ModifierKeys::ctrlModifier, 'd'))) << "shortcuts are not text";
    EXPECT_EQ (processor->getPresetKey(), "factory:Deep Velvet") << "searching loads nothing";

    // Down in the search field steps into the list; Return there picks the first row.
    key (b.getSearchField(), juce::KeyPress::downKey);
    EXPECT_EQ (processor->getPresetKey(), "factory:Dusty Garage");
    // setText alone does not refilter the rows. The loop run lets the filter catch up before
    // Return picks the first row, "Low End".
    b.getSearchField().setText ("low");
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    key (b.getSearchField(), juce::KeyPress::returnKey);
    EXPECT_EQ (processor->getPresetKey(), "kit:Low End");

    // Return in the list and the first Escape close; in a search field with text Escape clears it first.
    key (list, juce::KeyPress::returnKey);
    EXPECT_EQ (closes, 1);
    // The field still holds "low", so this Escape only empties it and restores all 16 rows. The
    // next Escape, in an empty field, closes.
    key (b.getSearchField(), juce::KeyPress::escapeKey);
    EXPECT_TRUE (b.getSearchField().isEmpty());
    EXPECT_EQ (closes, 1);
    EXPECT_EQ (shownNames().size(), 16);
    key (b.getSearchField(), juce::KeyPress::escapeKey);
    EXPECT_EQ (closes, 2);
    EXPECT_TRUE (b.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (closes, 3);
}

TEST_F (KitBrowserTest, OwnPresetsAreRenamedAndMovedToTheTrash)
{
    makeLibrary();
    auto& b = open();
    // The action keys are found by component ID. An ID that is missing would be dereferenced here.
    auto& rename = *dynamic_cast<juce::Button*> (b.findChildWithID ("rename"));
    auto& remove = *dynamic_cast<juce::Button*> (b.findChildWithID ("delete"));
    auto& reveal = *dynamic_cast<juce::Button*> (b.findChildWithID ("reveal"));

    // Row 0, a factory kit, is selected when the browser opens. The tooltip explains why rename is
    // off.
    EXPECT_FALSE (rename.isEnabled()) << "a factory kit is selected";
    EXPECT_FALSE (reveal.isEnabled()) << "it has no file";
    EXPECT_EQ (rename.getTooltip(), "Only your own presets (MY PRESETS) can be renamed");

    clickRow (rowOf ("Mine"));
    // The processor's pending messages are dispatched before the keys' enabled states are checked.
    processor->dispatchPendingMessages();
    ASSERT_TRUE (rename.isEnabled() && remove.isEnabled() && reveal.isEnabled());
    // Starring "Mine" before the rename lets the test check that the star moves with the new name.
    processor->toggleFavorite ("user:Mine.zbkit");

    // `opened` records what was handed to the desktop. Reveal opens the presets folder, not the
    // preset file itself.
    mouse::click (reveal);
    EXPECT_EQ (opened, juce::StringArray (presets().getFullPathName()));

    // A name that is taken is reported and changes nothing.
    mouse::click (rename);
    ASSERT_NE (b.getDialog(), nullptr);
    EXPECT_EQ (b.getDialog()->getTextEditorContents ("name"), "Mine");
    // "Deep Cuts" is already taken. The failure goes through tell with the title "Rename preset",
    // and "Mine.zbkit" stays on disk.
    b.getDialog()->getTextEditor ("name")->setText ("Deep Cuts");
    pressInDialog (juce::KeyPress::returnKey);
    EXPECT_EQ (b.told, juce::StringArray ("Rename preset: There's already a preset called \"Deep Cuts\"."));
    EXPECT_TRUE (presets().getChildFile ("Mine.zbkit").existsAsFile());

    mouse::click (rename);
    // The name is cleaned before it becomes a file name. " Yours: at last " loses its outer spaces
    // and the colon and becomes "Yours at last.zbkit".
    b.getDialog()->getTextEditor ("name")->setText (" Yours: at last ");
    pressInDialog (juce::KeyPress::returnKey);
    processor->dispatchPendingMessages();
    EXPECT_FALSE (presets().getChildFile ("Mine.zbkit").exists());
    EXPECT_TRUE (presets().getChildFile ("Yours at last.zbkit").existsAsFile());
    ASSERT_NE (b.selectedEntry(), nullptr);
    EXPECT_EQ (b.selectedEntry()->key, "user:Yours at last.zbkit") << "the renamed row stays selected";
    EXPECT_EQ (processor->getPresetKey(), "user:Yours at last.zbkit") << "the current preset follows its new name";
    EXPECT_EQ (zb::readFavorites(), juce::StringArray ("user:Yours at last.zbkit"));

    // Cancel keeps it; DELETE moves it to the trash and the list forgets it.
    mouse::click (remove);
    pressInDialog (juce::KeyPress::escapeKey);
    EXPECT_TRUE (presets().getChildFile ("Yours at last.zbkit").existsAsFile());
    mouse::click (remove);
    pressInDialog (juce::KeyPress::returnKey);
    EXPECT_FALSE (presets().getChildFile ("Yours at last.zbkit").exists());
    EXPECT_TRUE (trash.getChildFile ("files/Yours at last.zbkit").existsAsFile());
    EXPECT_EQ (rowOf ("Yours at last"), -1);
    EXPECT_TRUE (zb::readFavorites().isEmpty());

    // Without a file manager the status line says where the file is.
    desktopCanOpen = false;
    clickRow (rowOf ("Deep Cuts"));
    mouse::click (reveal);
    ASSERT_EQ (statuses.size(), 1);
    EXPECT_TRUE (statuses[0].startsWith ("DEEP CUTS IS IN ")) << statuses[0];
    EXPECT_TRUE (statuses[0].endsWith ("Presets/Deep Cuts.zbkit")) << statuses[0];

    // SAVE does no saving in the browser itself; it only calls onSave.
    mouse::click (*dynamic_cast<juce::Button*> (b.findChildWithID ("save")));
    EXPECT_EQ (saves, 1);
}

// A library with no entries. Its current key names a preset that is not in the empty list, so
// nothing can be selected or described. The count reads 0 of 0.
TEST_F (KitBrowserTest, AnEmptyListCountsNothing)
{
    struct Empty : PresetLibrary
    {
        std::vector<zb::PresetEntry> presets() const override { return {}; }
        juce::StringArray favourites() const override { return {}; }
        zb::PresetInfo describe (const zb::PresetEntry&) const override { return {}; }
        juce::String currentKey() const override { return "factory:Warehouse 909"; }
        juce::String currentName() const override { return "Warehouse 909"; }
        juce::String currentCategory() const override { return zb::synthKitsCategory; }
        bool load (const zb::PresetEntry&) override { return false; }
        void step (int) override {}
        bool save (const juce::String&) override { return false; }
        void toggleFavourite (const juce::String&) override {}
        zb::PresetRename rename (const zb::PresetEntry&, const juce::String&) override { return {}; }
        bool moveToTrash (const zb::PresetEntry&) override { return false; }
        juce::File kitsFolder() const override { return {}; }
        juce::File presetsFolder() const override { return {}; }
    } empty;

    // A plain KitBrowser with no look-and-feel set is enough here, since nothing is drawn or told.
    KitBrowser b (empty);
    b.setSize (1376, 638);
    b.refresh();
    EXPECT_EQ (b.countText(), "0 OF 0 PRESETS");
    EXPECT_EQ (b.emptyText(), "NOTHING MATCHES");
    EXPECT_EQ (b.getSelectedRow(), -1);
    EXPECT_TRUE (b.getDescribedKey().isEmpty());
}

TEST_F (KitBrowserTest, PictureHasEveryKeyOnItsPlateAndMarksTheSelection)
{
    makeLibrary();
    // Fourteen more factory kits, each in its own pack, make 17 packs and 18 pack keys. That is
    // more than the plate's height holds, so some keys must scroll.
    for (int i = 1; i <= 14; ++i)
        makeKit (factory, "Pack Kit " + juce::String (i), "Pack " + juce::String (i));
    processor->toggleFavorite ("kit:Low End");
    processor->toggleFavorite ("factory:Deep Velvet");
    auto& b = open();
    clickRow (rowOf ("Low End"));

    // The picture at scale 1 is kept for the pixel checks below. The 0.8 picture is only saved.
    const auto image = pictures::render (b, 1.0f);
    pictures::save (image, "kit-browser");
    pictures::save (pictures::render (b, 0.8f), "kit-browser@0.8");

    // The left plate is 216 × 564 px at (16, 58). The list window is 766 × 520 px at (248, 58),
    // that is 1376 − 610 wide and 638 − 118 high.
    const juce::Rectangle<int> leftPlate { 16, 58, 216, 638 - 74 };
    const juce::Rectangle<int> listWindow { 248, 58, 1376 - 610, 638 - 118 };
    for (int s = 0; s < kitfilter::numShows; ++s)
        EXPECT_TRUE (leftPlate.contains (b.getShowButton ((Show) s).getBoundsInParent()));
    for (auto* pack : b.getPackButtons())
    {
        // Each pack key is clipped to the bounds of its parent's parent. A key scrolled fully out
        // of view gives an empty area and is not checked against the plate.
        const auto onScreen = b.getLocalArea (pack, pack->getLocalBounds());
        const auto shown = onScreen.getIntersection (b.getLocalArea (pack->getParentComponent()->getParentComponent(),
                                                                     pack->getParentComponent()->getParentComponent()->getLocalBounds()));
        EXPECT_TRUE (shown.isEmpty() || leftPlate.contains (shown)) << pack->getButtonText() << ": packs beyond the plate scroll";
    }
    EXPECT_TRUE (listWindow.contains (b.getList().getBoundsInParent()));
    // The four action keys sit under the list window and within its left and right edges.
    for (const auto* id : { "save", "reveal", "rename", "delete" })
    {
        const auto key = b.findChildWithID (id)->getBoundsInParent();
        EXPECT_TRUE (key.getX() >= listWindow.getX() && key.getRight() <= listWindow.getRight()) << id;
        EXPECT_GE (key.getY(), listWindow.getBottom()) << id;
    }

    // The selected row carries the yellow bar at its left edge; the plate names the kit in ink.
    const auto row = b.getLocalArea (&rowComponent (b.getSelectedRow()), rowComponent (b.getSelectedRow()).getLocalBounds());
    const auto bar = pictures::pixel (image, (float) row.getX() + 1.0f, (float) row.getCentreY());
    // The pixel one column inside the selected row's left edge must be yellowish: red over 150,
    // green over 110 and blue under 60.
    EXPECT_TRUE (bar.getRed() > 150 && bar.getGreen() > 110 && bar.getBlue() < 60) << bar.toDisplayString (true);
    EXPECT_LT (widgettest::brightness (pictures::averageColour (image, { 1052.0f, 80.0f, 60.0f, 16.0f })), 0.8f)
        << "the kit's name in ink on the light plate";
}
