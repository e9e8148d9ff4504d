#pragma once

// Timing helpers shared by the benchmarks: medians of several runs, wall-clock or the calling
// thread's own processor time, printed one line per measurement with the target it should meet.

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace zbbench
{
inline double secondsNow() { return juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks()); }

// The calling thread's own processor time: on a shared machine the audio figures should not count
// the time other programs had the core.
inline double threadSecondsNow()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

// Median time of one call, in microseconds: wall-clock time, or the thread's processor time.
inline double medianMicros (int runs, int callsPerRun, const std::function<void (int)>& body, bool threadTime = false)
{
    std::vector<double> times;
    for (int r = 0; r < runs; ++r)
    {
        const auto start = threadTime ? threadSecondsNow() : secondsNow();
        for (int i = 0; i < callsPerRun; ++i)
            body (r * callsPerRun + i);
        times.push_back (((threadTime ? threadSecondsNow() : secondsNow()) - start) * 1.0e6 / callsPerRun);
    }
    std::sort (times.begin(), times.end());
    return times[times.size() / 2];
}

inline void report (const char* what, double micros, double targetMicros)
{
    const bool ms = targetMicros >= 1000.0;
    std::printf ("%-44s %10.3f %s   (target < %g %s)%s\n", what, ms ? micros / 1000.0 : micros, ms ? "ms" : "us",
                 ms ? targetMicros / 1000.0 : targetMicros, ms ? "ms" : "us", micros < targetMicros ? "" : "   OVER TARGET");
}
} // namespace zbbench
