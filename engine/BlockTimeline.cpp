#include "engine/BlockTimeline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zb
{
int TimelineWindow::sampleOf (double position, double beatsPerSample) const noexcept
{
    const double sample = std::floor ((position - origin) / beatsPerSample + 0.5);
    constexpr double largest = (double) std::numeric_limits<int>::max();
    return (int) std::clamp (sample, -largest, largest);
}

BlockTimeline planBlock (const BlockTiming& timing, double takeFrom) noexcept
{
    BlockTimeline plan;
    const double bps = timing.beatsPerSample;
    const int n = std::max (0, timing.numSamples);
    // A loop of less than two samples holds no step; such loop points are ignored.
    const bool loops = timing.looping && bps > 0.0 && timing.loopEnd - timing.loopStart >= 2.0 * bps;

    double origin = timing.start;
    double from = takeFrom;
    int first = 0;
    bool atLoopStart = false;

    for (;;)
    {
        auto& window = plan.windows[(size_t) plan.count++];
        window.firstSample = first;
        window.origin = origin;
        window.from = from;
        window.startsAtLoopStart = atLoopStart;

        // The host comes round on the first sample whose position reaches the loop end. A loop end
        // less than half a sample after the block means it comes round with the next block (it
        // rounded the loop's length down).
        double roundAt = -1.0;
        if (loops)
        {
            const double samplesToLoopEnd = (timing.loopEnd - origin) / bps;
            roundAt = std::ceil (samplesToLoopEnd);
            if (roundAt == n + 1 && samplesToLoopEnd <= n + 0.5)
                roundAt = n;
        }

        window.comesRound = roundAt > first;
        const bool roundsInBlock = window.comesRound && roundAt <= n && plan.count < BlockTimeline::maxWindows;
        window.endSample = roundsInBlock ? (int) roundAt : n;
        window.to = origin + (window.endSample - 0.5) * bps;
        window.passEnd = window.to;
        window.nextFrom = window.to;
        window.nextOrigin = origin;
        if (window.comesRound)
        {
            // The loop's end belongs to the next pass.
            window.passEnd = std::min (origin + (roundAt - 0.5) * bps, timing.loopEnd);
            window.to = std::min (window.to, window.passEnd);
            window.nextOrigin = timing.loopStart - roundAt * bps;
            window.nextFrom = timing.loopStart - 0.5 * bps;
        }

        if (roundsInBlock && roundAt < n)
        {
            origin = window.nextOrigin;
            from = window.nextFrom;
            first = (int) roundAt;
            atLoopStart = true;
            continue;
        }

        plan.endsAtLoopEnd = roundsInBlock;
        plan.linearEnd = origin + n * bps;
        plan.continuesAt = plan.endsAtLoopEnd ? timing.loopStart : plan.linearEnd;
        plan.takenTo = plan.endsAtLoopEnd ? window.nextFrom : window.to;
        return plan;
    }
}
} // namespace zb
