#pragma once

// A tiny HTTP server on 127.0.0.1 for tests of code that makes web requests: it answers every
// request with the canned reply the test sets (for one path, or for any other), can hold replies back
// until the test releases them, or never answer at all, and keeps the requests it received.

#include <juce_core/juce_core.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace zbtest
{
class TestHttpServer : private juce::Thread
{
public:
    struct Reply
    {
        int status = 200;
        std::string body;
        bool neverAnswer = false;   // accept, read the request, then stay silent
        std::string location {};    // sent as the "Location" header when not empty
    };

    TestHttpServer() : juce::Thread ("test HTTP server")
    {
        if (listener.createListener (0, "127.0.0.1"))
            port = listener.getBoundPort();
        startThread();
    }

    ~TestHttpServer() override
    {
        signalThreadShouldExit();
        released.signal();
        stopThread (10000);
        listener.close();
    }

    bool isListening() const { return port > 0; }
    juce::String address() const { return "http://127.0.0.1:" + juce::String (port); }

    void setReply (Reply r)
    {
        const std::lock_guard<std::mutex> guard (lock);
        reply = std::move (r);
    }

    // The reply to a request for exactly this path (and query), before the one set by setReply.
    void setReplyFor (const std::string& path, Reply r)
    {
        const std::lock_guard<std::mutex> guard (lock);
        replies[path] = std::move (r);
    }

    // While held, a request is read and then waits for release() before it is answered.
    void hold() { released.reset(); held = true; }
    void release() { held = false; released.signal(); }

    int connections() const { return numConnections.load(); }
    bool waitForConnections (int count, int timeoutMs) const
    {
        for (auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs; juce::Time::getMillisecondCounter() < end;)
        {
            if (numConnections.load() >= count)
                return true;
            juce::Thread::sleep (5);
        }
        return numConnections.load() >= count;
    }

    juce::String lastRequest() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return request;
    }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            if (listener.waitUntilReady (true, 20) != 1)
                continue;
            std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());
            if (client != nullptr)
                serve (*client);
        }
    }

    void serve (juce::StreamingSocket& client)
    {
        std::string text;
        char buffer[1024];
        while (text.find ("\r\n\r\n") == std::string::npos && text.size() < 16384 && ! threadShouldExit())
        {
            if (client.waitUntilReady (true, 2000) != 1)
                break;
            const int n = client.read (buffer, (int) sizeof (buffer), false);
            if (n <= 0)
                break;
            text.append (buffer, (size_t) n);
        }

        Reply r;
        {
            const std::lock_guard<std::mutex> guard (lock);
            request = juce::String::fromUTF8 (text.data(), (int) text.size());
            const auto pathStart = text.find (' ') + 1;
            const auto path = pathStart > 0 ? text.substr (pathStart, text.find (' ', pathStart) - pathStart) : std::string();
            const auto forPath = replies.find (path);
            r = forPath != replies.end() ? forPath->second : reply;
        }
        ++numConnections;

        while (held && ! threadShouldExit())
            released.wait (20);

        if (r.neverAnswer)
        {
            while (! threadShouldExit())
                wait (20);
            return;
        }

        std::string response = "HTTP/1.1 " + std::to_string (r.status) + " Canned\r\nContent-Type: application/json\r\n"
                             + (r.location.empty() ? std::string() : "Location: " + r.location + "\r\n")
            + "Content-Length: " + std::to_string (r.body.size()) + "\r\nConnection: close\r\n\r\n" + r.body;
        client.write (response.data(), (int) response.size());
    }

    juce::StreamingSocket listener;
    int port = 0;
    mutable std::mutex lock;
    Reply reply;
    std::map<std::string, Reply> replies;
    juce::String request;
    std::atomic<int> numConnections { 0 };
    std::atomic<bool> held { false };
    juce::WaitableEvent released { true };
};
} // namespace zbtest
