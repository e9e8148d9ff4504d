// The main panel's presets, kit browser, EXPORT menu and footer, wired to a real processor with
// scratch folders: the preset bar in the header, BROWSE and the browser over the pattern area, the
// change messages that refresh both, exports through the panel, and the footer's update banner.

#include "MessageLoop.h"
#include "PictureTesting.h"
#include "PresetScratch.h"
#include "ProcessorOfKind.h"
#include "SyntheticMouse.h"
#include "TestHttpServer.h"
#include "WidgetTesting.h"

#include "editor/KitExports.h"
#include "editor/MainPanel.h"
#include "editor/PanelLayout.h"
#include "storage/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
class PanelKits : public PresetScratch
{
protected:
    // Declared before panel, so on destruction the panel goes first and the processor it was built
    // over is still alive.
    std::unique_ptr<ZumbrelProcessor> processor;
    std::unique_ptr<MainPanel> panel;

    // Drops any earlier panel before the processor is replaced, so a panel never outlives the
    // processor it was built over. Each call also builds a fresh processor, so only what lives
    // outside it, such as the stored settings, carries over to the next call.
    MainPanel& make (bool standalone = false)
    {
        panel.reset();
        processor = makeProcessor (standalone);
        panel = std::make_unique<MainPanel> (*processor);
        return *panel;
    }

    // The order matters: the panel goes first, then the processor's queued change messages are
    // delivered while it still exists, and only then is it destroyed. The scratch folders from the
    // base fixture are removed last.
    void TearDown() override
    {
        panel.reset();
        if (processor != nullptr)
            processor->dispatchPendingMessages();
        processor.reset();
        PresetScratch::TearDown();
    }

    // Looks the ID up among the panel's direct children and casts to the requested type. A missing
    // or wrongly typed child is recorded as a failure that names the ID.
    template <typename Control = juce::Component>
    Control& child (const char* id)
    {
        auto* c = dynamic_cast<Control*> (panel->findChildWithID (id));
        EXPECT_NE (c, nullptr) << id;
        return *c;
    }

    // Change messages are queued, so the bar and the browser refresh only once this has run them.
    void deliver() { processor->dispatchPendingMessages(); }

    // Gives the names of the rows the browser's current filter leaves visible, in their shown
    // order; getVisible yields indices into getEntries.
    juce::StringArray browserNames()
    {
        juce::StringArray names;
        for (int i : panel->getKitBrowser().getVisible())
            names.add (panel->getKitBrowser().getEntries()[(size_t) i].name);
        return names;
    }
};
} // namespace

TEST_F (PanelKits, PresetBarSitsInTheHeaderByKindOfProgram)
{
    // Each pass builds a new processor and panel of that kind. The standalone bar is 42 pixels
    // narrower (172 against 214) and must still end left of BROWSE.
    for (const bool standalone : { false, true })
    {
        auto& p = make (standalone);
        auto& bar = child<PresetBar> ("presetBar");
        EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (516, 19, standalone ? 172 : 214, 34));
        EXPECT_LT (bar.getRight(), child ("browse").getX()) << "no overlap with BROWSE";
        EXPECT_TRUE (bar.getTooltip().startsWith ("Kit presets: the sounds only (your patterns stay)."));
        EXPECT_EQ (bar.getShownName(), "Warehouse 909") << "a state without a preset name";
        EXPECT_EQ (child ("footer").getBounds(), layout::footer());

        // Renders only the top 1400 by 72 strip of the whole panel, at the given scale, for the
        // saved pictures.
        const auto header = [&p] (float scale) {
            return pictures::render (1400, 72, scale, [&p] (juce::Graphics& g) { p.paintEntireComponent (g, true); });
        };
        const juce::String name = standalone ? "main-panel-header-standalone" : "main-panel-header";
        pictures::save (header (1.0f), name);
        pictures::save (header (0.8f), name + "@0.8");
    }
}

TEST_F (PanelKits, BrowseOpensTheBrowserOverThePatternAreaAndClosesIt)
{
    makePreset ("Mine");
    auto& p = make();
    auto& browse = child<juce::Button> ("browse");
    auto& browser = p.getKitBrowser();
    EXPECT_FALSE (browser.isVisible());

    // The step card is opened first, so that the check below can see the browser close it.
    p.openStepCard (2, 3);
    mouse::click (browse);
    EXPECT_TRUE (p.isBrowserOpen());
    EXPECT_TRUE (browse.getToggleState());
    EXPECT_EQ (browser.getBounds(), layout::backSide());
    EXPECT_EQ (child<StepGrid> ("grid").cardLane, -1) << "the browser takes over the front: the step card closes";
    EXPECT_EQ (browser.countText(), "11 OF 11 PRESETS") << "read when it opens";
    // Every child after the browser in z-order must be always-on-top, so the browser covers all of
    // the panel's ordinary children.
    for (int i = p.getIndexOfChildComponent (&browser) + 1; i < p.getNumChildComponents(); ++i)
        EXPECT_TRUE (p.getChildComponent (i)->isAlwaysOnTop()) << "in front of everything but the tooltips";

    const auto image = pictures::render (p, 1.0f);
    pictures::save (image, "main-panel-browser");
    pictures::save (pictures::render (p, 0.8f), "main-panel-browser@0.8");

    mouse::click (browse);
    EXPECT_FALSE (p.isBrowserOpen());
    EXPECT_FALSE (browse.getToggleState());

    // The preset menu's "Open the browser", the browser's own CLOSE, and turning the machine round.
    p.getPresetBar().handleMenuResult (PresetBar::browseItem, {});
    EXPECT_TRUE (p.isBrowserOpen());
    mouse::click (*browser.findChildWithID ("close"));
    EXPECT_FALSE (p.isBrowserOpen());
    // Flipping with the browser open must close it and also clear BROWSE's toggle.
    p.openBrowser();
    p.flip();
    EXPECT_FALSE (p.isBrowserOpen());
    EXPECT_FALSE (browse.getToggleState());
}

TEST_F (PanelKits, LoadingAndStarringReachTheBarThroughChangeMessages)
{
    // The kit has to exist before the panel is made, so that the browser lists it when it opens.
    makeKit (kits(), "Dusty");
    auto& p = make();
    p.openBrowser();
    auto& browser = p.getKitBrowser();
    const int row = browserNames().indexOf ("Dusty");
    ASSERT_GE (row, 0);
    browser.getList().scrollToEnsureRowIsOnscreen (row);
    // A click inside the row loads the kit, and the processor's key changes at once. The bar shows
    // the new name and category only after deliver() has run the change message.
    widgettest::click (*browser.getList().getComponentForRowNumber (row), 300.0f, 13.0f);
    EXPECT_EQ (processor->getPresetKey(), "kit:Dusty");
    deliver();
    EXPECT_EQ (p.getPresetBar().getShownName(), "Dusty");
    EXPECT_EQ (p.getPresetBar().getShownCategory(), "SAMPLE KITS");

    // The bar's star while the browser is open: the browser's stars follow.
    const auto star = p.getPresetBar().starArea().getCentre();
    // Starring from the bar, then filtering the browser to favourites, shows that both read the
    // same favourite set once the message is delivered.
    widgettest::click (p.getPresetBar(), star.x, star.y);
    deliver();
    EXPECT_TRUE (p.getPresetBar().isShownFavourite());
    browser.setFilter (KitBrowser::Show::favourites, {}, {});
    EXPECT_EQ (browserNames(), juce::StringArray ("Dusty"));

    // The browser's SAVE... opens the bar's save dialog.
    mouse::click (*browser.findChildWithID ("save"));
    ASSERT_NE (p.getPresetBar().getSaveDialog(), nullptr);
    p.getPresetBar().getSaveDialog()->exitModalState (0);
    // The dialog closes asynchronously, so the message loop is polled for up to 3000 ms until the
    // bar drops its pointer to it.
    ASSERT_TRUE (runUntil ([&p] { return p.getPresetBar().getSaveDialog() == nullptr; }, 3000));
}

TEST_F (PanelKits, ExportItemsWriteTheirFolderAndSayWhere)
{
    auto& p = make();
    // The MIDI export makes exactly one new folder under the user folder's MIDI folder. The status
    // line names it in capitals, and `opened` records the path that was handed on to be shown.
    p.runExport (kitexport::midiItem);
    const auto folders = user.getChildFile ("MIDI").findChildFiles (juce::File::findDirectories, false, "*");
    ASSERT_EQ (folders.size(), 1);
    EXPECT_EQ (p.getStatusText(), "SAVED IN MUSIC / ZUMBREL / MIDI / " + folders[0].getFileName().toUpperCase());
    EXPECT_TRUE (folders[0].getChildFile ("00 Full Kit.mid").existsAsFile());
    EXPECT_EQ (opened, juce::StringArray (folders[0].getFullPathName()));

    // The parent is created first so the user folder can be replaced by a plain file. No folder
    // can then be made beneath it, and the audio export reports that in the status line instead.
    user.getParentDirectory().createDirectory();
    user.deleteRecursively();
    user.replaceWithText ("in the way");
    p.runExport (kitexport::audioItem);
    EXPECT_EQ (p.getStatusText(), "COULDN'T WRITE THE AUDIO FOLDER");
}

TEST_F (PanelKits, FooterShowsTheKeptReleaseUntilItIsSkipped)
{
    // A release already kept in the settings, with a last check at this instant, lets the footer
    // show the banner without any network. It also leaves the automatic check not yet due.
    zb::saveSettings ({ { "latestVersion", "1.2.0" }, { "latestPage", "https://quaverline.com/zumbrel" },
                        { "lastUpdateCheck", juce::String (juce::Time::currentTimeMillis()) } });
    auto& p = make();
    auto& footer = p.getFooter();
    EXPECT_TRUE (footer.isBanner());
    EXPECT_EQ (footer.headline(), "ZUMBREL 1.2.0 IS AVAILABLE");
    EXPECT_FALSE (p.getUpdatePrompts().automaticCheckArmed()) << "checked an instant ago";

    const auto band = [&p] (float scale) {
        return pictures::render (1400, 50, scale, [&p] (juce::Graphics& g) {
            // Shifts the drawing up by 926 pixels, so the panel's strip from that height down
            // fills the 50-pixel-high picture.
            g.addTransform (juce::AffineTransform::translation (0.0f, -926.0f));
            p.paintEntireComponent (g, true);
        });
    };
    pictures::save (band (1.0f), "main-panel-footer-banner");
    pictures::save (band (0.8f), "main-panel-footer-banner@0.8");

    mouse::click (*footer.findChildWithID ("skip"));
    EXPECT_FALSE (footer.isBanner());
    EXPECT_EQ (zb::getSetting ("skippedVersion", {}), "1.2.0");
    // make() builds a new processor and panel, but skippedVersion lives in the stored settings, so
    // the banner stays away.
    EXPECT_FALSE (make().getFooter().isBanner()) << "reopened: still skipped";
}

TEST_F (PanelKits, ChecksOnRequestAnswerInTheFooterOrInABox)
{
    // Both spellings are set, so that requests to the local test server are not sent through a
    // proxy taken from the environment.
    setenv ("no_proxy", "127.0.0.1,localhost", 1);
    setenv ("NO_PROXY", "127.0.0.1,localhost", 1);
    zbtest::TestHttpServer server;
    ASSERT_TRUE (server.isListening());
    // The server address is stored before the panel is made, so that both checks go to the test
    // server.
    zb::saveSettings ({ { "updateServer", server.address() } });
    auto& p = make();
    EXPECT_TRUE (p.getUpdatePrompts().automaticCheckArmed()) << "never checked: due";

    server.setReply ({ 200, R"({"zumbrel":{"version":"1.0.4","page":"https://quaverline.com/z"}})" });
    p.checkForUpdates (true);
    // A newer version in the reply turns the footer into the banner. The reply arrives
    // asynchronously, so the test waits up to 8 s.
    ASSERT_TRUE (runUntil ([&p] { return p.getFooter().isBanner(); }, 8000));
    EXPECT_EQ (p.getFooter().getRelease().version, "1.0.4");

    // Nothing newer: the box says so, over the panel.
    server.setReply ({ 200, R"({"zumbrel":{"version":"1.0.0"}})" });
    p.checkForUpdates (true);
    juce::AlertWindow* box = nullptr;
    // Scans the top-level windows, for up to 8 s, for an alert with the update box's title.
    ASSERT_TRUE (runUntil ([&box] {
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* w = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)); w != nullptr && w->getName() == "Zumbrel updates")
                box = w;
        return box != nullptr;
    }, 8000));
    EXPECT_EQ (box->getDescription(), "Zumbrel updates. Zumbrel 1.0.0 is the latest version.");
    box->exitModalState (0);
    runUntil ([] { return false; }, 50);
    // After the box is closed and the loop has run briefly, exactly two requests have arrived: the
    // two asked for here. The armed automatic check has not run, because this panel is never put
    // on screen.
    EXPECT_EQ (server.connections(), 2) << "the automatic check waits for a panel on screen";
}
