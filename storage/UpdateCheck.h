#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

// Looking for a newer version of the program on the maker's web service.
namespace zb::updates
{
// A release as the service describes it; an empty text means "not known".
struct Release
{
    juce::String version, page, mac, windows;

    bool operator== (const Release& other) const
    {
        return version == other.version && page == other.page && mac == other.mac && windows == other.windows;
    }
    bool operator!= (const Release& other) const { return ! operator== (other); }
};

// -1, 0 or 1 as version `a` is older than, the same as or newer than `b`, comparing the leading
// numbers of the dot-separated parts ("1.0" equals "1.0.0", "1.10" is newer than "1.9").
int compareVersions (const juce::String& a, const juce::String& b);

// The release with every text that fails its check emptied, so nothing odd is ever shown or opened:
// a version of digits and dots, links on the secure web scheme without characters that could break
// out of a URL.
Release checked (Release release);

// What one answer of the service means: ok when it answered at all, with the sanitised release.
struct Answer
{
    bool ok = false;
    Release release;
};

// The service's answer, from its HTTP status and body. Pure, so it can be tested and fuzzed without
// a network.
Answer parseAnswer (int status, std::string_view body);

constexpr const char* defaultServer = "https://quaverline.com";
constexpr const char* latestPath = "/wp-json/qvl/v1/latest";
constexpr int connectionTimeoutMs = 5000;
constexpr size_t maxAnswerBytes = 64 * 1024;   // the real answer is a few hundred bytes
constexpr int maxAnswerNesting = 32;
constexpr int maxReadMs = 10000;              // for the body, after the connection is made

// Where a redirect from `current` (an address the checker asked) to `location` (the answer's
// "Location", absolute or relative) leads, when it may be followed: only to the same scheme, host and
// port as `server`, the service the check is for. Empty when it must not be followed: another host,
// a step down from https to plain http, or an address that is not plain enough to be sure which host
// it names (a user name before "@", for one).
juce::String redirectTarget (const juce::String& current, const juce::String& location, const juce::String& server);

constexpr int maxRedirects = 5;

// The service to ask: the settings key "updateServer" when it holds an acceptable address (a secure
// one, or a plain one on this computer for testing), else the maker's. Message thread.
juce::String serverAddress();
bool isAcceptableServer (const juce::String& address);

// One per process, shared by every processor. A request runs on a short-lived background thread and
// is answered on the message thread to every callback that was waiting for it.
class Checker : public juce::Thread,
                public juce::AsyncUpdater
{
public:
    using Callback = std::function<void (bool ok, const Release& release)>;

    // The connection timeout is the service's normal one; tests pass a short one.
    explicit Checker (int connectionTimeoutMilliseconds = connectionTimeoutMs);
    ~Checker() override;

    // Message thread: adds the callback and starts a check unless one is already on its way; all
    // callbacks added meanwhile are answered by that one check, in the order they were added.
    void request (Callback callback);

    void run() override;
    void handleAsyncUpdate() override;

    // Touched on the message thread only.
    std::vector<Callback> callbacks;

private:
    std::mutex lock;       // guards the fields below, which the check's thread writes
    bool ok = false;
    Release result;
    juce::String address;

    bool inFlight = false; // message thread: a check has been started and not yet delivered
    const int timeoutMs;
};
} // namespace zb::updates
