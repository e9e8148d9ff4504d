// The preset bar on a real processor with scratch folders: stepping both ways with its keys, the
// star and favourites that outlive the processor, the grouped menu and its commands, the save
// dialog with awkward names, and how it looks.

#include "MessageLoop.h"
#include "PictureTesting.h"
#include "PresetScratch.h"
#include "WidgetTesting.h"

#include "editor/PresetBridge.h"
#include "storage/FileNames.h"
#include "widgets/PresetBar.h"
#include "widgets/ZumbrelLookAndFeel.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// Records the menu a click on the name asks for instead of opening a window.
struct MenuProbe : PresetBar
{
    using PresetBar::PresetBar;
    // Counts each request instead of showing a popup, so a test can tell that a click reached the
    // menu without a modal window appearing.
    void showMenu() override { ++menusShown; }
    int menusShown = 0;
};

// One non-separator menu item, flattened so whole menus compare as data; subItems is 0 for a plain
// item and the number of entries in its sub-menu otherwise.
struct MenuLine
{
    juce::String text;
    bool enabled = true, ticked = false, header = false;
    int subItems = 0;
};

// Every line of a menu in order, sub-menus counted by their items.
std::vector<MenuLine> lines (const juce::PopupMenu& menu)
{
    std::vector<MenuLine> result;
    // Walks only the top level and skips separators, so an index in a test counts real lines: a
    // pack sub-menu holding Dusty and Velvet is one line with subItems 2.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            continue;
        int subItems = 0;
        if (item.subMenu != nullptr)
            for (juce::PopupMenu::MenuItemIterator sub (*item.subMenu); sub.next();)
                ++subItems;
        result.push_back ({ item.text, item.isEnabled, item.isTicked, item.isSectionHeader, subItems });
    }
    return result;
}

// Headers come out in brackets, so a section header such as [SYNTH KITS] cannot be mistaken for an
// item with the same text.
juce::StringArray texts (const std::vector<MenuLine>& menu)
{
    juce::StringArray t;
    for (const auto& line : menu)
        t.add (line.header ? "[" + line.text + "]" : line.text);
    return t;
}

class PresetBarTest : public PresetScratch
{
protected:
    // Held by pointer so a test can replace both, as a restart would; the bridge is declared after
    // the processor it refers to, so it is destroyed first.
    std::unique_ptr<ZumbrelProcessor> processor = std::make_unique<ZumbrelProcessor>();
    std::unique_ptr<PresetBridge> bridge = std::make_unique<PresetBridge> (*processor);
    ZumbrelLookAndFeel look;

    std::unique_ptr<MenuProbe> makeBar (int width = 172)
    {
        auto bar = std::make_unique<MenuProbe> (*bridge);
        bar->setLookAndFeel (&look);
        bar->setSize (width, 34);
        return bar;
    }

    void TearDown() override
    {
        // Delivers whatever the processor still has queued while it and the scratch folders exist,
        // before PresetScratch puts the folders, trash and launcher back.
        processor->dispatchPendingMessages();
        PresetScratch::TearDown();
    }

    // The bar follows change messages as the panel does.
    void settle (PresetBar& bar)
    {
        // Change messages are delivered before refresh, so the bar reads the preset the processor
        // holds after a step or a save.
        processor->dispatchPendingMessages();
        bar.refresh();
    }

    // Types into the open save dialog and presses one of its keys.
    static void answerSaveDialog (PresetBar& bar, const juce::String& name, int key)
    {
        auto* dialog = bar.getSaveDialog();
        ASSERT_NE (dialog, nullptr);
        dialog->getTextEditor ("name")->setText (name);
        // The key goes to the dialog through its Component base; Return confirms the typed name
        // and Escape cancels.
        static_cast<juce::Component*> (dialog)->keyPressed (juce::KeyPress (key));
        // Closing is not immediate, so the message loop runs until the bar no longer reports a
        // dialog; a dialog that stays open fails here.
        ASSERT_TRUE (runUntil ([&bar] { return bar.getSaveDialog() == nullptr; }));
    }
};
} // namespace

// The list here is the ten factory kits, Warehouse 909 first and Deep Velvet second, then the
// user's Zed; the first kit is the default preset.
TEST_F (PresetBarTest, KeysStepThroughTheListBothWaysAndRoundTheEnds)
{
    makePreset ("Zed");
    auto bar = makeBar();
    EXPECT_EQ (bar->getShownName(), "Warehouse 909");
    EXPECT_EQ (bar->getShownCategory(), "SYNTH KITS");

    // The keys sit at the ends of the bar: the right one 10 in from the right edge, the left one
    // 10 in from the left, both at y 17, the middle of the 34-high bar.
    const float right = (float) bar->getWidth() - 10.0f;
    widgettest::click (*bar, right, 17.0f);
    settle (*bar);
    EXPECT_EQ (bar->getShownName(), "Deep Velvet");
    EXPECT_EQ (value (*processor, "bd_tune"), -2.0f) << "the kit is loaded, not only named";

    // Two steps back from Deep Velvet: first to Warehouse 909, then round the start to the last
    // entry, Zed, whose bd_tune makePreset set to 3.
    widgettest::click (*bar, 10.0f, 17.0f);
    widgettest::click (*bar, 10.0f, 17.0f);
    settle (*bar);
    EXPECT_EQ (bar->getShownName(), "Zed") << "back past the first entry to the user's preset at the end";
    EXPECT_EQ (bar->getShownCategory(), "MY PRESETS");
    EXPECT_EQ (value (*processor, "bd_tune"), 3.0f);

    widgettest::click (*bar, right, 17.0f);
    settle (*bar);
    EXPECT_EQ (bar->getShownName(), "Warehouse 909") << "and forwards round to the start";
    EXPECT_EQ (bar->menusShown, 0);

    widgettest::click (*bar, 60.0f, 20.0f);
    EXPECT_EQ (bar->menusShown, 1) << "the name opens the menu";
}

TEST_F (PresetBarTest, TheStarMarksAFavouriteThatOutlivesTheProcessor)
{
    {
        // Scoped so this bar, which uses the bridge, is gone before the bridge is replaced.
        auto bar = makeBar();
        const auto star = bar->starArea().getCentre();
        widgettest::click (*bar, star.x, star.y);
        settle (*bar);
        EXPECT_TRUE (bar->isShownFavourite());
        EXPECT_EQ (zb::readFavorites(), juce::StringArray ("factory:Warehouse 909"));
        EXPECT_EQ (bar->menusShown, 0);
    }

    // A new processor (a restart) reads the star back from the disk.
    bridge.reset();
    // The bridge was reset first because it refers to the old processor; the new processor knows
    // the star only from the favourites file.
    processor = std::make_unique<ZumbrelProcessor>();
    bridge = std::make_unique<PresetBridge> (*processor);
    auto bar = makeBar();
    EXPECT_TRUE (bar->isShownFavourite());

    const auto star = bar->starArea().getCentre();
    widgettest::click (*bar, star.x, star.y);
    settle (*bar);
    EXPECT_FALSE (bar->isShownFavourite());
    EXPECT_TRUE (zb::readFavorites().isEmpty());
}

TEST_F (PresetBarTest, MenuGroupsEveryPresetAndTicksTheCurrentOne)
{
    const auto factoryNames = [] {
        juce::StringArray names;
        for (const auto& kit : zb::factoryKits())
            names.add (kit.name);
        return names;
    }();

    // No sample kits, no presets, no favourites: the hint, and no MY PRESETS.
    {
        // With ten factory kits the lines are [SYNTH KITS] at 0, the kits at 1 to 10, [SAMPLE
        // KITS] at 11 and the hint at 12, so menu[1] is Warehouse 909 and size + 2 is the hint.
        const auto menu = lines (PresetBar::createMenu (zb::listPresets(), {}, "factory:Warehouse 909"));
        juce::StringArray expected ("[SYNTH KITS]");
        expected.addArray (factoryNames);
        expected.addArray (juce::StringArray ("[SAMPLE KITS]", PresetBar::emptyHint, "Open the browser", "Save preset...",
                                              "Show the Kits folder", "Show the Presets folder"));
        EXPECT_EQ (texts (menu), expected);
        EXPECT_TRUE (menu[1].ticked);
        EXPECT_FALSE (menu[(size_t) factoryNames.size() + 2].enabled) << "the hint cannot be chosen";
    }

    // One pack: its kits directly. Two packs: a sub-menu each, ticked where the current kit is.
    makeKit (kits(), "Dusty");
    makeKit (kits(), "Velvet");
    {
        // Neither kit names a pack, so their single group shows as plain lines rather than a
        // sub-menu.
        const auto menu = texts (lines (PresetBar::createMenu (zb::listPresets(), {}, "kit:Dusty")));
        EXPECT_TRUE (menu.contains ("Dusty") && menu.contains ("Velvet"));
    }
    makeKit (kits(), "Jack", "Chicago");
    makePreset ("Mine");
    const auto list = zb::listPresets();
    // Favourites are passed Mine first, but the menu lists them in list order: the factory Tape
    // Jack before the user's Mine.
    const auto menu = lines (PresetBar::createMenu (list, { "user:Mine.zbkit", "factory:Tape Jack" }, "kit:Jack"));
    const auto t = texts (menu);
    EXPECT_EQ (t[0], "[FAVORITES]");
    EXPECT_EQ (t[1], "Tape Jack") << "favourites in list order, not in the order they were starred";
    EXPECT_EQ (t[2], "Mine");
    const int sampleHeader = t.indexOf ("[SAMPLE KITS]");
    ASSERT_GT (sampleHeader, 0);
    EXPECT_EQ (t[sampleHeader + 1], "MY KITS");
    // MY KITS has become a sub-menu holding Dusty and Velvet; CHICAGO holds Jack, the current kit,
    // so only that pack line is ticked.
    EXPECT_EQ (menu[(size_t) sampleHeader + 1].subItems, 2);
    EXPECT_FALSE (menu[(size_t) sampleHeader + 1].ticked);
    EXPECT_EQ (t[sampleHeader + 2], "CHICAGO");
    EXPECT_TRUE (menu[(size_t) sampleHeader + 2].ticked) << "the pack holding the current kit";
    EXPECT_EQ (t[sampleHeader + 3], "[MY PRESETS]");
    EXPECT_EQ (t[sampleHeader + 4], "Mine");
}

TEST_F (PresetBarTest, MenuCommandsLoadOpenAndShowFolders)
{
    makeKit (kits(), "Dusty");
    auto bar = makeBar();
    int browses = 0;
    juce::StringArray statuses;
    bar->onBrowse = [&] { ++browses; };
    bar->onStatus = [&] (const juce::String& s) { statuses.add (s); };

    // The ids point into the list the menu was made from, even when the disk changed meanwhile.
    const auto list = zb::listPresets();
    makeKit (kits(), "Acid");
    // Index of Dusty in the list taken before Acid was added; a menu id is that index plus one.
    const int dusty = (int) std::distance (list.begin(), std::find_if (list.begin(), list.end(), [] (const auto& e) {
                          return e.key == "kit:Dusty";
                      }));
    bar->handleMenuResult (dusty + 1, list);
    EXPECT_EQ (processor->getPresetKey(), "kit:Dusty");
    EXPECT_EQ (bar->getShownName(), "Dusty") << "the bar refreshes after its menu";

    bar->handleMenuResult (PresetBar::browseItem, list);
    EXPECT_EQ (browses, 1);

    // The Presets folder did not exist yet; the command makes it and hands its path to the
    // launcher, which records it in opened.
    bar->handleMenuResult (PresetBar::showPresetsItem, list);
    EXPECT_TRUE (presets().isDirectory()) << "made when missing";
    EXPECT_EQ (opened, juce::StringArray (presets().getFullPathName()));

    // From here the launcher reports failure, so the bar reports where the folder is through
    // onStatus instead.
    desktopCanOpen = false;
    bar->handleMenuResult (PresetBar::showKitsItem, list);
    ASSERT_EQ (statuses.size(), 1);
    EXPECT_TRUE (statuses[0].startsWith ("YOUR KITS ARE IN ")) << statuses[0];
    EXPECT_TRUE (statuses[0].endsWith ("/Kits")) << statuses[0];

    // A preset whose file has gone changes nothing.
    const auto before = stateOf (*processor);
    // Id 0 chooses nothing; the appended entry's id is its index plus one and points at a file
    // that was never written, so loading it fails.
    bar->handleMenuResult (0, list);
    auto gone = list;
    gone.push_back ({ "user:Gone.zbkit", "Gone", zb::myPresetsCategory, presets().getChildFile ("Gone.zbkit"), {} });
    bar->handleMenuResult ((int) gone.size(), gone);
    EXPECT_EQ (stateOf (*processor), before);
}

TEST_F (PresetBarTest, SaveDialogKeepsAwkwardNamesInThePresetsFolder)
{
    auto bar = makeBar();
    const juce::String longName = juce::String::repeatedString (juce::String::fromUTF8 ("\xe9\x9f\xb3"), 200);
    // Spaces round the name are trimmed and slashes dropped, so the Night case keeps its two inner
    // spaces and "~/evil" becomes the plain name "~evil" inside the folder.
    const struct
    {
        juce::String typed;
        juce::String file;
    } cases[] {
        { "  Night / Drive  ", "Night  Drive.zbkit" },
        { "~/evil", "~evil.zbkit" },
        { longName, zb::fittingFileName (longName, ".zbkit") + ".zbkit" },
    };

    for (const auto& c : cases)
    {
        bar->save();
        answerSaveDialog (*bar, c.typed, juce::KeyPress::returnKey);
        settle (*bar);
        const auto file = zb::childFileNamed (presets(), c.file);
        EXPECT_TRUE (file.existsAsFile()) << c.file;
        EXPECT_EQ (processor->getPresetKey(), "user:" + c.file);
        EXPECT_EQ (bar->getShownCategory(), "MY PRESETS");
        EXPECT_EQ (bar->getShownName(), file.getFileNameWithoutExtension());
    }
    // Counted recursively: exactly the three presets, with no temporary file or sub-folder left.
    EXPECT_EQ (presets().findChildFiles (juce::File::findFilesAndDirectories, true, "*").size(), 3)
        << "nothing outside the folder or beside it";
    EXPECT_FALSE (juce::File ("~/evil.zbkit").exists());

    // A user preset's own name is offered; a factory kit offers none. Cancel and blanks save nothing.
    bar->save();
    // After the loop the current preset is the user's last save, so its own name is offered.
    EXPECT_EQ (bar->getSaveDialog()->getTextEditorContents ("name"), bar->getShownName());
    answerSaveDialog (*bar, "Not Saved", juce::KeyPress::escapeKey);
    processor->stepPreset (1);
    settle (*bar);
    ASSERT_EQ (bar->getShownCategory(), "SYNTH KITS");
    bar->save();
    EXPECT_TRUE (bar->getSaveDialog()->getTextEditorContents ("name").isEmpty());
    // A name of spaces confirmed with Return writes no file, so the count of files stays at 3.
    answerSaveDialog (*bar, "   ", juce::KeyPress::returnKey);
    EXPECT_EQ (presets().findChildFiles (juce::File::findFiles, false, "*").size(), 3);
}

TEST_F (PresetBarTest, PictureShowsNameCategoryKeysAndStar)
{
    makePreset ("Basement Session");
    // One step back from Warehouse 909 wraps to the only user preset, which is then starred so the
    // star shows in the accent colour.
    processor->stepPreset (-1);
    processor->toggleFavorite (processor->getPresetKey());
    for (const int width : { 172, 214 })
    {
        auto bar = makeBar (width);
        settle (*bar);
        // The (6, 6) offsets below take points from the bar's coordinates into the picture,
        // matching the 6 passed here.
        const auto image = widgettest::pictureOnMetal ("preset-bar-" + juce::String (width), *bar, true, 6);

        // The star's centre in the window is the accent yellow; both key caps are light.
        const auto star = bar->starArea().getCentre() + juce::Point<float> (6.0f, 6.0f);
        // coloursNear compares the largest single-channel difference, so each channel may be off
        // by up to 40.
        EXPECT_TRUE (pictures::coloursNear (pictures::pixel (image, star.x, star.y), theme::colours::accent, 40));
        for (const auto& cap : { bar->leftKey(), bar->rightKey() })
            EXPECT_GT (widgettest::brightness (pictures::pixel (image, cap.getX() + 9.0f, cap.getY() + 8.0f)), 0.8f);
        // Text in the window, light on the dark glass, left of the star.
        const auto window = bar->window().translated (6.0f, 6.0f);
        // A 60 by 12 strip 10 in and 15 down from the window's corner is averaged; light text
        // pixels lift its brightness above 0.15 over the dark glass.
        const auto text = pictures::averageColour (image, { window.getX() + 10.0f, window.getY() + 15.0f, 60.0f, 12.0f });
        EXPECT_GT (widgettest::brightness (text), 0.15f) << "the name is drawn";
    }
}
