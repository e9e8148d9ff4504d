/*
 * Turns a sound into scope columns, one lowest and highest value per column. A sample's frames are
 * split into n nearly equal ranges and each range's extremes taken; a circuit is rendered offline
 * by a fresh DrumVoice and scaled to its own peak. compute picks between the two by whether the
 * request carries a sample. The Worker runs compute on its own thread: request stores one Job per
 * client and signals `wake`, run takes the first waiting job and computes it outside the lock, and
 * the result goes into `finished` unless forget dropped that client meanwhile. take hands a result
 * over once, and waitUntilIdle watches `waiting` and `busy` through the `idle` condition.
 */
#include "widgets/SoundScope.h"

#include "sound/DecayRanges.h"
#include "sound/DrumVoice.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace soundscope
{
namespace
{
// The frames of column j of n over a length: [begin, end), never empty unless the length is.
std::pair<std::int64_t, std::int64_t> columnRange (std::int64_t length, int j, int n)
{
    // Integer division spreads the frames, e.g. length 10 over 4 columns gives [0,2), [2,5),
    // [5,7), [7,10); when the length is shorter than n, the begin + 1 floor makes neighbouring
    // columns repeat a frame instead of going empty.
    const auto begin = std::min (length, length * j / n);
    const auto end = std::min (length, std::max (begin + 1, length * (j + 1) / n));
    return { begin, end };
}
} // namespace

double circuitSeconds (int sound, int type)
{
    return 0.75 * zb::decayRangeFor (sound, type).maxSeconds;
}

std::vector<Column> compute (const Request& request)
{
    if (request.sample != nullptr)
        return sampleColumns (*request.sample, request.columns, request.params.reverse);
    return circuitColumns (request);
}

std::vector<Column> sampleColumns (const zb::SampleData& sample, int columns, bool reversed)
{
    // Zero or negative column counts still give one column.
    const int n = std::max (1, columns);
    std::vector<Column> result ((size_t) n);
    const auto* data = sample.data();
    // A sample without data counts as length 0, so every column range is empty and each column
    // keeps its default {0, 0}.
    const std::int64_t length = data != nullptr ? sample.length() : 0;
    for (int j = 0; j < n; ++j)
    {
        const auto [begin, end] = columnRange (length, j, n);
        // Each column starts at {0, 0}, so low never rises above zero and high never falls below
        // it.
        Column c;
        for (auto i = begin; i < end; ++i)
        {
            c.low = std::min (c.low, data[i]);
            c.high = std::max (c.high, data[i]);
        }
        // Reversing only mirrors where each column lands; the frames inside a column are read
        // forwards either way.
        result[(size_t) (reversed ? n - 1 - j : j)] = c;
    }
    return result;
}

std::vector<Column> circuitColumns (const Request& request)
{
    const int n = std::max (1, request.columns);
    const auto seconds = circuitSeconds (request.sound, request.type);
    // At least 64 frames, so a very short decay still gives a drawable hit; e.g. 1.5 s at 32000 Hz
    // gives 48000 frames.
    const int length = std::max (64, (int) std::floor (seconds * circuitRate));

    // The hit's shape, whatever the sound's level and pan: at level 0 or panned hard right the
    // channel would be silent and the scope a flat line. The picture is scaled to its peak anyway.
    auto params = request.params;
    // The circuit is drawn even when the parameters say the sound plays a sample.
    params.useSample = false;
    params.type = request.type;
    params.level = 1.0f;
    params.pan = 0.0f;
    params.stepTune = 0.0f;

    zb::DrumVoice voice;
    // The rate and seed are constants, so every render of a request starts the voice from the same
    // rate and seed.
    voice.prepare (request.sound, circuitRate, circuitSeed);
    voice.trigger (circuitVelocity, request.dynamics, params, nullptr);

    constexpr int block = 512;
    std::vector<float> hit ((size_t) length, 0.0f);
    std::array<std::array<float, block>, 3> others {};
    // The hit is rendered in blocks of at most 512, e.g. 1000 frames as 512 then 488; the three
    // other outputs are cleared before each block and thrown away.
    for (int start = 0; start < length; start += block)
    {
        const int count = std::min (block, length - start);
        for (auto& buffer : others)
            std::fill (buffer.begin(), buffer.end(), 0.0f);
        voice.render (hit.data() + start, others[0].data(), others[1].data(), others[2].data(), count, params);
    }

    // Starting above zero keeps a silent hit from dividing by zero; its columns then all come out
    // as zero.
    float peak = 1.0e-6f;
    for (const float x : hit)
        peak = std::max (peak, std::abs (x));

    std::vector<Column> result ((size_t) n);
    for (int j = 0; j < n; ++j)
    {
        const auto [begin, end] = columnRange (length, j, n);
        if (begin >= end)
            continue;
        const auto [lowest, highest] = std::minmax_element (hit.begin() + begin, hit.begin() + end);
        // The loudest frame reaches 0.95 of the scope's half-height, leaving a margin at the
        // edges.
        result[(size_t) j] = { 0.95f * *lowest / peak, 0.95f * *highest / peak };
    }
    return result;
}

//==============================================================================
Worker::Worker() : juce::Thread ("Zumbrel scopes")
{
    startThread (juce::Thread::Priority::low);
}

Worker::~Worker()
{
    signalThreadShouldExit();
    // The signal wakes run from its 200 ms wait at once, so it sees the exit flag; stopThread then
    // waits up to 5000 ms.
    wake.signal();
    stopThread (5000);
}

void Worker::request (const void* client, const juce::String& tag, Request newRequest)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        // Assigning replaces any job still waiting for the same client, so only the newest request
        // is ever computed.
        waiting[client] = { tag, std::move (newRequest) };
    }
    wake.signal();
}

bool Worker::take (const void* client, Result& result)
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto found = finished.find (client);
    if (found == finished.end())
        return false;
    // The result is moved out and erased, so a second take returns false until a new result comes
    // in.
    result = std::move (found->second);
    finished.erase (found);
    return true;
}

void Worker::forget (const void* client)
{
    const std::lock_guard<std::mutex> guard (lock);
    waiting.erase (client);
    finished.erase (client);
    // The job running now cannot be stopped; the flag makes run drop its result once it finishes.
    if (client == computing)
        computingForgotten = true;
}

bool Worker::waitUntilIdle (int timeoutMs)
{
    std::unique_lock<std::mutex> guard (lock);
    // The predicate is checked under the lock; run notifies after clearing busy whenever nothing
    // is waiting.
    return idle.wait_for (guard, std::chrono::milliseconds (timeoutMs), [this] { return waiting.empty() && busy == 0; });
}

void Worker::run()
{
    while (! threadShouldExit())
    {
        const void* client = nullptr;
        Job job;
        bool found = false;
        {
            const std::lock_guard<std::mutex> guard (lock);
            if (! waiting.empty())
            {
                // The map's first key is taken; busy and computing are set under the same lock
                // that removes the job, so waitUntilIdle never sees the job neither waiting nor
                // computing.
                client = waiting.begin()->first;
                job = std::move (waiting.begin()->second);
                waiting.erase (waiting.begin());
                busy = 1;
                computing = client;
                computingForgotten = false;
                found = true;
            }
        }
        if (! found)
        {
            // The timeout lets the loop check the exit flag even without a signal.
            wake.wait (200);
            continue;
        }

        // Computing outside the lock keeps request, take and forget from waiting for a render.
        auto columns = compute (job.request);
        job.request.sample = nullptr; // the sample table keeps its own reference

        const std::lock_guard<std::mutex> guard (lock);
        // The lock is taken again only to store the result and clear the running job.
        if (! computingForgotten)
            finished[client] = { job.tag, std::move (columns) };
        computing = nullptr;
        busy = 0;
        if (waiting.empty())
            idle.notify_all();
    }
}
} // namespace soundscope
