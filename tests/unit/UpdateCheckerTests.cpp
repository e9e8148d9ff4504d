#include <gtest/gtest.h>

#include "engine/plugin/ZumbrelProcessor.h"
#include "storage/Settings.h"
#include "storage/UpdateCheck.h"
#include "TestFolders.h"
#include "TestHttpServer.h"

#include <cstdlib>
#include <functional>
#include <thread>

namespace
{
using zb::updates::Release;
using zbtest::TestHttpServer;

struct Delivery
{
    int id = 0;
    bool ok = false;
    Release release;
};

// The message loop runs until `done` holds or the time is up.
bool runMessagesUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return done();
}

// The checker asks the test's own server: its address goes into the settings like a user's override.
struct CheckerOnTestServer
{
    CheckerOnTestServer()
    {
        // A proxy set for the machine must not stand between the checker and this computer.
        setenv ("no_proxy", "127.0.0.1,localhost", 1);
        setenv ("NO_PROXY", "127.0.0.1,localhost", 1);
        EXPECT_TRUE (server.isListening());
        zb::saveSettings ({ { "updateServer", server.address() } });
    }

    zb::updates::Checker::Callback recordAs (int id)
    {
        return [this, id] (bool ok, const Release& release) { deliveries.push_back ({ id, ok, release }); };
    }

    zbtest::RedirectedFolders folders;
    TestHttpServer server;
    std::vector<Delivery> deliveries;
};

const std::string goodAnswer =
    R"({"zumbrel":{"version":"1.0.1","page":"https://quaverline.com/zumbrel","mac":"https://quaverline.com/z.dmg","windows":"https://quaverline.com/z.exe"}})";
} // namespace

TEST (UpdateChecker, AnswersFromTheServer)
{
    struct Case { const char* what; int status; std::string body; bool ok; Release release; };
    const Case cases[] = {
        { "good", 200, goodAnswer, true, { "1.0.1", "https://quaverline.com/zumbrel", "https://quaverline.com/z.dmg", "https://quaverline.com/z.exe" } },
        { "empty object", 200, "{}", true, {} },
        { "not found", 404, goodAnswer, false, {} },
        { "empty body", 200, "", false, {} },
        { "broken JSON", 200, R"({"zumbrel":{"version":"1.0.1")", false, {} },
        { "values that fail the checks", 200, R"({"zumbrel":{"version":"1.0.1-beta","page":"http://quaverline.com","mac":"https://q.com/a b","windows":"https://q.com/w"}})",
          true, { "", "", "", "https://q.com/w" } },
    };

    CheckerOnTestServer test;
    zb::updates::Checker checker;
    for (const auto& c : cases)
    {
        test.deliveries.clear();
        test.server.setReply ({ c.status, c.body });
        checker.request (test.recordAs (1));
        ASSERT_TRUE (runMessagesUntil ([&] { return ! test.deliveries.empty(); }, 8000)) << c.what;
        EXPECT_EQ (test.deliveries.size(), 1u) << c.what;
        EXPECT_EQ (test.deliveries[0].ok, c.ok) << c.what;
        EXPECT_EQ (test.deliveries[0].release, c.release) << c.what;
    }

    const auto request = test.server.lastRequest();
    EXPECT_TRUE (request.startsWith ("GET /wp-json/qvl/v1/latest HTTP/1.1\r\n")) << request;
    EXPECT_TRUE (request.containsIgnoreCase ("\r\nAccept: application/json\r\n")) << request;
    EXPECT_EQ (test.server.connections(), (int) std::size (cases)) << "one request per check";
    EXPECT_TRUE (checker.callbacks.empty());
}

// A redirect is followed only when it stays with the service asked: same scheme, host and port.
TEST (UpdateChecker, RedirectsAreFollowedOnlyWithinTheService)
{
    CheckerOnTestServer test;
    TestHttpServer other;   // anyone else, who must never be asked
    other.setReply ({ 200, goodAnswer });
    const std::string latest = zb::updates::latestPath;
    const auto otherPort = other.address().fromLastOccurrenceOf (":", false, false).toStdString();

    struct Case { const char* what; std::string location; bool ok; };
    const Case cases[] = {
        { "another path of the service", "/moved", true },
        { "the service's whole address", test.server.address().toStdString() + "/moved", true },
        { "a path beside the asked one", "moved", true },
        { "another host over plain http", "http://localhost:" + otherPort + latest, false },
        { "another port of the same host", other.address().toStdString() + latest, false },
        { "a user name in front of the host", "http://127.0.0.1@localhost:" + otherPort + latest, false },
        { "no place at all", "", false },
        { "round and round", latest, false },
    };

    zb::updates::Checker checker;
    for (const auto& c : cases)
    {
        test.deliveries.clear();
        test.server.setReply ({ 302, "", false, c.location });
        test.server.setReplyFor ("/moved", { 200, goodAnswer });
        test.server.setReplyFor ("/wp-json/qvl/v1/moved", { 200, goodAnswer });
        checker.request (test.recordAs (1));
        ASSERT_TRUE (runMessagesUntil ([&] { return ! test.deliveries.empty(); }, 8000)) << c.what;
        EXPECT_EQ (test.deliveries[0].ok, c.ok) << c.what;
        EXPECT_EQ (test.deliveries[0].release.version, c.ok ? "1.0.1" : "") << c.what;
    }
    EXPECT_EQ (other.connections(), 0);
}

TEST (UpdateChecker, RequestsDuringACheckAreAllAnsweredByIt)
{
    CheckerOnTestServer test;
    zb::updates::Checker checker;
    test.server.setReply ({ 200, goodAnswer });
    test.server.hold();

    checker.request (test.recordAs (1));
    ASSERT_TRUE (test.server.waitForConnections (1, 5000));
    checker.request (test.recordAs (2));
    checker.request (test.recordAs (3));
    EXPECT_EQ (checker.callbacks.size(), 3u);

    test.server.release();
    ASSERT_TRUE (runMessagesUntil ([&] { return test.deliveries.size() >= 3; }, 8000));
    runMessagesUntil ([] { return false; }, 100);   // nothing more arrives

    ASSERT_EQ (test.deliveries.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (test.deliveries[(size_t) i].id, i + 1);
        EXPECT_TRUE (test.deliveries[(size_t) i].ok);
        EXPECT_EQ (test.deliveries[(size_t) i].release.version, "1.0.1");
    }
    EXPECT_EQ (test.server.connections(), 1);
    EXPECT_TRUE (checker.callbacks.empty());

    // The next request is a new check, even one made from inside a delivery.
    test.server.setReply ({ 200, "{}" });
    checker.request ([&] (bool, const Release&) { checker.request (test.recordAs (5)); });
    ASSERT_TRUE (runMessagesUntil ([&] { return test.deliveries.size() >= 4; }, 8000));
    EXPECT_EQ (test.deliveries.back().id, 5);
    EXPECT_EQ (test.server.connections(), 3);
}

TEST (UpdateChecker, AServerThatNeverAnswersTimesOut)
{
    CheckerOnTestServer test;
    zb::updates::Checker checker (300);
    test.server.setReply ({ 200, goodAnswer, true });

    checker.request (test.recordAs (1));
    ASSERT_TRUE (runMessagesUntil ([&] { return ! test.deliveries.empty(); }, 12000));
    EXPECT_FALSE (test.deliveries[0].ok);
    EXPECT_EQ (test.deliveries[0].release, Release {});
}

TEST (UpdateChecker, DestructionDropsWaitingCallbacks)
{
    CheckerOnTestServer test;
    test.server.setReply ({ 200, goodAnswer });
    test.server.hold();
    std::thread releaser;
    {
        zb::updates::Checker checker;
        checker.request (test.recordAs (1));
        ASSERT_TRUE (test.server.waitForConnections (1, 5000));
        // The destructor waits for the request to end; its answer is never delivered.
        releaser = std::thread ([&] { juce::Thread::sleep (200); test.server.release(); });
    }
    releaser.join();
    runMessagesUntil ([] { return false; }, 200);
    EXPECT_TRUE (test.deliveries.empty());
}

TEST (UpdateChecker, EveryProcessorHoldsTheOneCheckerOfTheProcess)
{
    ZumbrelProcessor first, second;
    EXPECT_EQ (&first.pluginUpdateChecker.get(), &second.pluginUpdateChecker.get());
    EXPECT_EQ (first.pluginUpdateChecker->getThreadName(), "Zumbrel update check");
    EXPECT_FALSE (first.pluginUpdateChecker->isThreadRunning()) << "nothing is asked until someone requests a check";
}
