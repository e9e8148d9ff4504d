#pragma once

#include "sound/SampleData.h"
#include "sound/VoiceParams.h"

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

// The picture of a sound on its card's scope: one (lowest, highest) pair per pixel column, either
// of the sample's waveform or of one hit of the circuit rendered offline. Computing it is pure and
// may run on any thread.
namespace soundscope
{
struct Column
{
    float low = 0.0f, high = 0.0f;
    bool operator== (const Column& o) const noexcept { return low == o.low && high == o.high; }
};

struct Request
{
    int sound = 0;
    int type = 0;                 // the TYPE whose circuit plays
    int columns = 1;
    zb::VoiceParams params;       // the sound's parameters now
    float dynamics = 0.7f;        // 0..1
    zb::SamplePtr sample;         // set: the sample's waveform; null: the circuit's hit
};

// The rate and seed the circuit's hit is rendered with, and its velocity.
constexpr double circuitRate = 32000.0;
constexpr unsigned circuitSeed = 1234;
constexpr float circuitVelocity = 0.9f;

// The time the scope's width stands for when it shows the circuit: three quarters of the longest
// decay the sound's TYPE can have.
double circuitSeconds (int sound, int type);

std::vector<Column> compute (const Request& request);
std::vector<Column> sampleColumns (const zb::SampleData& sample, int columns, bool reversed);
std::vector<Column> circuitColumns (const Request& request);

// Computes scopes on a thread of its own, so the message thread never waits for a render. Each
// client (a card, known by its address) has at most one request waiting; a newer one replaces it, and only the latest
// result is kept for the client to take. Requests and results are handed over under a mutex; the
// message thread holds it only to copy them.
class Worker : private juce::Thread
{
public:
    Worker();
    ~Worker() override;

    // Asks for a new scope; `tag` comes back with the result (the inputs it was made from).
    void request (const void* client, const juce::String& tag, Request request);

    struct Result
    {
        juce::String tag;
        std::vector<Column> columns;
    };

    // The client's newest finished result, if one came in since the last call.
    bool take (const void* client, Result& result);

    // Drops what the client asked for and what is waiting for it (a card that goes away).
    void forget (const void* client);

    // Waits until no request is waiting or being computed (for tests and measurements).
    bool waitUntilIdle (int timeoutMs);

private:
    void run() override;

    struct Job
    {
        juce::String tag;
        Request request;
    };

    std::mutex lock;
    std::condition_variable idle;
    std::map<const void*, Job> waiting;
    std::map<const void*, Result> finished;
    int busy = 0;
    const void* computing = nullptr;   // the client whose job runs now
    bool computingForgotten = false;
    juce::WaitableEvent wake;
};
} // namespace soundscope
