/*
 * Times each processBlock by wall clock into a histogram of quarter-microsecond buckets plus a
 * running sum, and adds up the thread's processor time between one begin and the next. Scope calls
 * begin on entry and end on exit, and only when the constructor enabled the timer. Timing touches
 * only members prepared in the constructor. The destructor writes the one summary line, built by
 * summary, once at least one block was timed.
 */
#include "engine/plugin/BlockTimer.h"

#include "storage/AtomicFile.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>

namespace zb
{
namespace
{
double wallNanos() noexcept
{
    return (double) std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

double threadCpuMicros() noexcept
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1.0e6 + (double) t.tv_nsec * 1.0e-3;
}
} // namespace

BlockTimer::BlockTimer()
{
    const char* path = std::getenv ("ZUMBREL_BLOCK_TIMES");
    if (path == nullptr || *path == 0 || ! juce::File::isAbsolutePath (path))
        return;
    target = juce::File (path);
    // 5000 / 0.25 gives 20000 buckets, allocated here so that end never allocates on the audio
    // thread.
    histogram.assign ((size_t) (5000.0 / bucketMicros), 0); // up to 5 ms; longer blocks count in the last
    enabled = true;
}

BlockTimer::~BlockTimer()
{
    // Requiring blocks > 0 keeps summary from dividing the sum by zero.
    if (enabled && blocks > 0)
        writeFileWhole (target, [this] (juce::OutputStream& out) { return out.writeText (summary(), false, false, nullptr); });
}

void BlockTimer::begin() noexcept
{
    const double cpu = threadCpuMicros();
    // lastCpuMicros starts at -1, so the first begin only records a baseline, and cycles ends one
    // below blocks.
    if (lastCpuMicros >= 0.0)
    {
        cycleCpuMicros += cpu - lastCpuMicros;
        ++cycles;
    }
    lastCpuMicros = cpu;
    startNanos = wallNanos();
}

void BlockTimer::end() noexcept
{
    const double micros = (wallNanos() - startNanos) * 1.0e-3;
    // For example, 1.3 µs gives 5.2, so bucket 5, and 7000 µs gives 28000, clamped to the last
    // bucket, 19999.
    const auto bucket = std::min (histogram.size() - 1, (size_t) std::max (0.0, micros / bucketMicros));
    ++histogram[bucket];
    sumMicros += micros;
    ++blocks;
}

juce::String BlockTimer::summary() const
{
    std::uint64_t seen = 0;
    double median = 0.0;
    for (size_t i = 0; i < histogram.size(); ++i)
    {
        seen += histogram[i];
        if (2 * seen >= blocks)
        {
            // The first bucket where the running count reaches half of blocks; its centre is
            // reported, so bucket 5 gives 1.375 µs.
            median = ((double) i + 0.5) * bucketMicros;
            break;
        }
    }
    return "blocks " + juce::String ((juce::int64) blocks) + " processBlock-median-us " + juce::String (median, 2)
           + " processBlock-mean-us " + juce::String (sumMicros / (double) blocks, 2) + " thread-cpu-per-cycle-us "
           + juce::String (cycles > 0 ? cycleCpuMicros / (double) cycles : 0.0, 2) + "\n";
}
} // namespace zb
