// The footer with its two modes, and the update prompts against a local test server through the
// settings override: a newer version, the same one, no answer and garbage, skipping, when the
// automatic check is due, and the footer's menu.

#include "MessageLoop.h"
#include "PictureTesting.h"
#include "PresetScratch.h"
#include "SyntheticMouse.h"
#include "TestFolders.h"
#include "TestHttpServer.h"
#include "WidgetTesting.h"

#include "editor/UpdatePrompts.h"
#include "storage/Settings.h"
#include "widgets/FooterBar.h"
#include "widgets/ZumbrelLookAndFeel.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using zb::updates::Release;

const Release newer { "1.1.0", "https://quaverline.com/zumbrel/1.1", "https://quaverline.com/z.dmg", "https://quaverline.com/z.exe" };

std::string answerFor (const Release& r)
{
    return (R"({"zumbrel":{"version":")" + r.version + R"(","page":")" + r.page + R"(","mac":")" + r.mac
            + R"(","windows":")" + r.windows + R"("}})").toStdString();
}

// A footer with its keys found by id.
struct Footer
{
    ZumbrelLookAndFeel look;
    FooterBar bar;

    explicit Footer (int width = 1344)
    {
        bar.setLookAndFeel (&look);
        bar.setSize (width, 22);
    }
    ~Footer() { bar.setLookAndFeel (nullptr); }

    juce::Button& key (const char* id) { return *dynamic_cast<juce::Button*> (bar.findChildWithID (id)); }
};

// The prompts of one editor on the test server: what they showed, and what they said in a box.
class UpdatePromptsTest : public ::testing::Test
{
protected:
    zbtest::RedirectedFolders folders;
    zbtest::TestHttpServer server;
    zb::updates::Checker checker { 300 };
    std::vector<Release> shown;
    juce::StringArray boxes;

    void SetUp() override
    {
        // A proxy set for the machine must not stand between the checker and this computer.
        setenv ("no_proxy", "127.0.0.1,localhost", 1);
        setenv ("NO_PROXY", "127.0.0.1,localhost", 1);
        ASSERT_TRUE (server.isListening());
        zb::saveSettings ({ { "updateServer", server.address() } });
    }

    std::unique_ptr<UpdatePrompts> makePrompts()
    {
        UpdatePrompts::Display display;
        display.showRelease = [this] (const Release& r) { shown.push_back (r); };
        display.inform = [this] (const juce::String& title, const juce::String& message) { boxes.add (title + ": " + message); };
        return std::make_unique<UpdatePrompts> (checker, std::move (display));
    }

    // One check to its end.
    void check (UpdatePrompts& prompts, bool manual)
    {
        bool answered = false;
        prompts.checkForUpdates (manual);
        checker.request ([&answered] (bool, const Release&) { answered = true; });
        ASSERT_TRUE (runUntil ([&] { return answered; }, 12000));
    }

    static juce::String setting (const char* key) { return zb::getSetting (key, "(none)"); }
};
} // namespace

TEST (FooterBar, EachModeShowsItsKeysFromTheRightEdge)
{
    const struct
    {
        int width;
        bool banner;
        std::vector<std::pair<const char*, juce::Rectangle<int>>> keys;
    } cases[] {
        { 1344, false, { { "menu", { 1286, 1, 58, 20 } }, { "site", { 1148, 1, 132, 20 } } } },
        { 1344, true, { { "skip", { 1314, 1, 30, 20 } }, { "download", { 1216, 1, 92, 20 } }, { "whatsNew", { 1110, 1, 100, 20 } } } },
        { 100, false, { { "menu", { 42, 1, 58, 20 } }, { "site", { 0, 1, 36, 20 } } } },
        { 100, true, { { "skip", { 70, 1, 30, 20 } }, { "download", { 0, 1, 64, 20 } }, { "whatsNew", { 0, 1, 0, 20 } } } },
    };

    for (const auto& c : cases)
    {
        Footer f (c.width);
        f.bar.setRelease (c.banner ? newer : Release {});
        EXPECT_EQ (f.bar.isBanner(), c.banner);
        for (const auto& [id, bounds] : c.keys)
        {
            EXPECT_EQ (f.key (id).getBounds(), bounds) << id << " at " << c.width;
            EXPECT_TRUE (f.key (id).isVisible()) << id;
        }
        for (const auto* id : { "menu", "site", "whatsNew", "download", "skip" })
        {
            const bool ofThisMode = std::any_of (c.keys.begin(), c.keys.end(), [id] (const auto& k) { return juce::String (k.first) == id; });
            EXPECT_EQ (f.key (id).isVisible(), ofThisMode) << id;
        }
    }
}

TEST (FooterBar, KeysOpenTheirLinksAndSkipHandsTheVersionOver)
{
    juce::StringArray opened;
    const auto previous = desktop::replaceLauncherForTesting ([&] (const juce::String& t) { opened.add (t); return true; });
    Footer f;
    int menus = 0;
    juce::StringArray skipped;
    f.bar.onMenu = [&] { ++menus; };
    f.bar.onSkip = [&] (const juce::String& v) { skipped.add (v); };

    mouse::click (f.key ("site"));
    mouse::click (f.key ("menu"));
    EXPECT_EQ (menus, 1);

    f.bar.setRelease (newer);
    mouse::click (f.key ("whatsNew"));
    mouse::click (f.key ("download"));
    f.bar.setRelease ({ "1.1.0", "", "", "" });
    mouse::click (f.key ("whatsNew"));
    mouse::click (f.key ("download"));
    // Installers exist for macOS and Windows only; here the download key leads to the release's page.
    EXPECT_EQ (opened, juce::StringArray ({ "https://quaverline.com", "https://quaverline.com/zumbrel/1.1",
                                            "https://quaverline.com/zumbrel/1.1", "https://quaverline.com",
                                            "https://quaverline.com" }));

    mouse::click (f.key ("skip"));
    EXPECT_EQ (skipped, juce::StringArray ("1.1.0"));
    EXPECT_FALSE (f.bar.isBanner());
    EXPECT_TRUE (f.key ("menu").isVisible());
    desktop::replaceLauncherForTesting (previous);
}

TEST (FooterBar, PicturesOfTheProductLineAndTheBanner)
{
    for (const bool banner : { false, true })
    {
        Footer f;
        f.bar.setRelease (banner ? newer : Release {});
        const auto image = widgettest::pictureOnMetal (banner ? "footer-banner" : "footer", f.bar, true, 4);

        // The headline in yellow at the left; the keys light at the right.
        int yellow = 0;
        for (int x = 12; x < 200; ++x)
            for (int y = 4; y < 26; ++y)
            {
                const auto c = image.getPixelAt (x, y);
                yellow += c.getRed() > 180 && c.getGreen() > 140 && c.getBlue() < 90 ? 1 : 0;
            }
        EXPECT_EQ (yellow > 40, banner) << yellow;
        const auto rightKey = f.key (banner ? "skip" : "menu").getBounds().getTopLeft() + juce::Point<int> (7, 7);
        EXPECT_GT (widgettest::brightness (image.getPixelAt (rightKey.x, rightKey.y)), 0.7f);
    }
}

TEST_F (UpdatePromptsTest, AnswersOfTheServer)
{
    const struct
    {
        const char* what;
        zbtest::TestHttpServer::Reply reply;
        bool manual;
        bool banner;
        juce::String box;
        bool saved;
    } cases[] {
        { "newer, automatic", { 200, answerFor (newer) }, false, true, {}, true },
        { "newer, manual", { 200, answerFor (newer) }, true, true, {}, true },
        { "the same version, manual", { 200, answerFor ({ "1.0.0", "", "", "" }) }, true, false, UpdatePrompts::latestText(), true },
        { "the same version, automatic", { 200, answerFor ({ "1.0", "", "", "" }) }, false, false, {}, true },
        { "an older one, manual", { 200, answerFor ({ "0.9.9", "", "", "" }) }, true, false, UpdatePrompts::latestText(), true },
        { "garbage, manual", { 200, "<html>sign in to the network</html>" }, true, false, UpdatePrompts::unreachableText(), false },
        { "garbage, automatic", { 200, "<html>sign in to the network</html>" }, false, false, {}, false },
        { "an error, manual", { 500, answerFor (newer) }, true, false, UpdatePrompts::unreachableText(), false },
        // Last: a server that never answers keeps its one thread busy from then on.
        { "no answer, manual", { 200, answerFor (newer), true }, true, false, UpdatePrompts::unreachableText(), false },
        { "no answer, automatic", { 200, answerFor (newer), true }, false, false, {}, false },
    };

    for (const auto& c : cases)
    {
        shown.clear();
        boxes.clear();
        zb::saveSettings ({ { "lastUpdateCheck", "" }, { "latestVersion", "0.1" } });
        server.setReply (c.reply);
        auto prompts = makePrompts();
        check (*prompts, c.manual);

        EXPECT_EQ (shown.size(), c.banner ? 1u : 0u) << c.what;
        if (c.banner)
        {
            EXPECT_EQ (shown[0], newer) << c.what;
        }
        EXPECT_EQ (boxes, c.box.isEmpty() ? juce::StringArray() : juce::StringArray ("Zumbrel updates: " + c.box)) << c.what;
        if (c.saved)
        {
            EXPECT_NEAR (setting ("lastUpdateCheck").getLargeIntValue(), juce::Time::currentTimeMillis(), 60000) << c.what;
            EXPECT_NE (setting ("latestVersion"), "0.1") << c.what;
        }
        else
        {
            EXPECT_EQ (setting ("lastUpdateCheck"), "") << c.what << ": the next start tries again";
            EXPECT_EQ (setting ("latestVersion"), "0.1") << c.what;
        }
    }

    // No server at all: a manual check says so at once.
    shown.clear();
    boxes.clear();
    zb::saveSettings ({ { "updateServer", "http://127.0.0.1:1" } });
    auto prompts = makePrompts();
    check (*prompts, true);
    EXPECT_EQ (boxes, juce::StringArray ("Zumbrel updates: " + UpdatePrompts::unreachableText()));
    EXPECT_EQ (UpdatePrompts::unreachableText(), "Couldn't reach quaverline.com. Check your internet connection and try again.");
    EXPECT_EQ (UpdatePrompts::latestText(), "Zumbrel 1.0.0 is the latest version.");
}

TEST_F (UpdatePromptsTest, ASkippedVersionStaysSkippedUntilAskedFor)
{
    server.setReply ({ 200, answerFor (newer) });
    {
        auto prompts = makePrompts();
        check (*prompts, false);
        ASSERT_EQ (shown.size(), 1u);
        prompts->skip ("1.1.0");
    }
    EXPECT_EQ (setting ("skippedVersion"), "1.1.0");

    // Reopened: the kept release is not shown, an automatic check finds nothing to show either.
    shown.clear();
    auto prompts = makePrompts();
    prompts->start();
    check (*prompts, false);
    EXPECT_TRUE (shown.empty());
    EXPECT_TRUE (boxes.isEmpty());

    // A manual check shows it again; a still newer one is shown to everyone.
    check (*prompts, true);
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].version, "1.1.0");
    server.setReply ({ 200, answerFor ({ "1.2.0", "https://quaverline.com/z/1.2", "", "" }) });
    check (*prompts, false);
    ASSERT_EQ (shown.size(), 2u);
    EXPECT_EQ (shown[1].version, "1.2.0");

    // At start the kept release passes the same checks as an answer.
    shown.clear();
    zb::saveSettings ({ { "latestVersion", "1.3.0" }, { "latestPage", "javascript:alert(1)" }, { "skippedVersion", "" } });
    makePrompts()->start();
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].version, "1.3.0");
    EXPECT_TRUE (shown[0].page.isEmpty()) << "a link that is no secure web address is dropped";
}

TEST_F (UpdatePromptsTest, TheAutomaticCheckRunsWhenDueThreeSecondsAfterTheStart)
{
    const auto now = juce::Time::currentTimeMillis();
    const auto hours = [now] (double h) { return juce::String (now - (juce::int64) (h * 3600000.0)); };
    const struct
    {
        juce::String last;
        bool due;
    } cases[] { { "", true },        { "garbage", true },        { hours (23), false }, { hours (24), true },
                { hours (-1), true }, { "0", true },             { " " + hours (1) + " ", false },
                { "1234567890123456", true }, { "-5", true } };
    for (const auto& c : cases)
        EXPECT_EQ (UpdatePrompts::isCheckDue (c.last, now), c.due) << c.last;

    zb::saveSettings ({ { "lastUpdateCheck", hours (23) } });
    EXPECT_FALSE (makePrompts()->automaticCheckArmed());
    zb::saveSettings ({ { "lastUpdateCheck", hours (25) }, { "autoUpdateCheck", "0" } });
    EXPECT_FALSE (makePrompts()->automaticCheckArmed()) << "switched off";

    zb::saveSettings ({ { "autoUpdateCheck", "1" } });
    server.setReply ({ 200, answerFor (newer) });
    auto prompts = makePrompts();
    prompts->start();
    EXPECT_TRUE (prompts->automaticCheckArmed());
    const auto started = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (runUntil ([this] { return ! shown.empty(); }, 8000));
    EXPECT_GE (juce::Time::getMillisecondCounter() - started, (juce::uint32) UpdatePrompts::automaticDelayMs - 50);
    EXPECT_EQ (server.connections(), 1);

    // An editor closed before its answer leaves the answer in the settings all the same.
    zb::saveSettings ({ { "lastUpdateCheck", "" } });
    makePrompts()->checkForUpdates (false);
    bool answered = false;
    checker.request ([&answered] (bool, const Release&) { answered = true; });
    ASSERT_TRUE (runUntil ([&] { return answered; }, 8000));
    EXPECT_NE (setting ("lastUpdateCheck"), "");
}

TEST_F (UpdatePromptsTest, FooterMenuChecksAndSwitchesTheAutomaticCheck)
{
    juce::StringArray opened;
    const auto previous = desktop::replaceLauncherForTesting ([&] (const juce::String& t) { opened.add (t); return true; });
    auto prompts = makePrompts();

    const auto items = [] {
        std::vector<std::tuple<int, juce::String, bool, bool>> found;
        const auto menu = UpdatePrompts::footerMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator)
                found.emplace_back (it.getItem().itemID, it.getItem().text, it.getItem().isEnabled, it.getItem().isTicked);
        return found;
    };
    const auto menu = items();
    ASSERT_EQ (menu.size(), 4u);
    EXPECT_EQ (menu[0], std::make_tuple (5, juce::String ("Check for updates now"), true, false));
    EXPECT_EQ (menu[1], std::make_tuple (6, juce::String ("Check for updates automatically"), true, true));
    EXPECT_EQ (menu[2], std::make_tuple (3, juce::String ("quaverline.com"), true, false));
    EXPECT_EQ (menu[3], std::make_tuple (4, juce::String ("Zumbrel 1.0.0 by Quaverline"), false, false));

    prompts->handleFooterMenu (UpdatePrompts::automaticItem);
    EXPECT_EQ (setting ("autoUpdateCheck"), "0");
    EXPECT_FALSE (std::get<3> (items()[1]));
    prompts->handleFooterMenu (UpdatePrompts::automaticItem);
    EXPECT_EQ (setting ("autoUpdateCheck"), "1");

    prompts->handleFooterMenu (UpdatePrompts::siteItem);
    EXPECT_EQ (opened, juce::StringArray ("https://quaverline.com"));

    server.setReply ({ 200, answerFor ({ "1.0.0", "", "", "" }) });
    prompts->handleFooterMenu (UpdatePrompts::checkNowItem);
    ASSERT_TRUE (runUntil ([this] { return ! boxes.isEmpty(); }, 8000));
    EXPECT_EQ (boxes[0], "Zumbrel updates: " + UpdatePrompts::latestText());
    desktop::replaceLauncherForTesting (previous);
}
