// Timings of the engine's message-thread work. Run from the build folder: bench/bench
// Prints one line per measurement: the median of several runs and the target it should meet.

#include "engine/ZumbrelProcessor.h"
#include "groove/GeneratorSettings.h"
#include "groove/GrooveGenerator.h"

#include <juce_events/juce_events.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
double secondsNow() { return juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks()); }

// Median time of one call, in microseconds.
double medianMicros (int runs, int callsPerRun, const std::function<void (int)>& body)
{
    std::vector<double> times;
    for (int r = 0; r < runs; ++r)
    {
        const auto start = secondsNow();
        for (int i = 0; i < callsPerRun; ++i)
            body (r * callsPerRun + i);
        times.push_back ((secondsNow() - start) * 1.0e6 / callsPerRun);
    }
    std::sort (times.begin(), times.end());
    return times[times.size() / 2];
}

void report (const char* what, double micros, double targetMicros)
{
    const bool ms = targetMicros >= 1000.0;
    std::printf ("%-44s %10.3f %s   (target < %g %s)%s\n", what, ms ? micros / 1000.0 : micros, ms ? "ms" : "us",
                 ms ? targetMicros / 1000.0 : targetMicros, ms ? "ms" : "us", micros < targetMicros ? "" : "   OVER TARGET");
}

// Sixteen busy patterns, a chain and every parameter away from its default: a full state.
void fillInstance (ZumbrelProcessor& processor)
{
    auto settings = processor.getGeneratorSettings();
    settings.bars = 2;
    for (int slot = 0; slot < zb::numSlots; ++slot)
    {
        auto pattern = zb::generate (settings, {}, 1000u + (unsigned) slot);
        for (auto& lane : pattern.lanes)
            for (int s = 0; s < zb::maxSteps; s += 3)
                lane.steps[(size_t) s] = { 50, 6, -20, 5, -30 };
        processor.setSlot (slot, pattern, false);
    }
    for (int i = 0; i < zb::maxChainLength; ++i)
        processor.chain[(size_t) i] = i % zb::numSlots;
    processor.chainLength = zb::maxChainLength;
    processor.chainChanged();

    juce::Random random (7);
    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost (random.nextFloat());
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;

    report ("processor construction", medianMicros (7, 1, [] (int) { ZumbrelProcessor p; }), 20000.0);

    ZumbrelProcessor processor;
    fillInstance (processor);
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    std::printf ("full state: %zu bytes\n", state.getSize());

    report ("getStateInformation (16 full patterns)", medianMicros (9, 5, [&] (int)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
    }), 5000.0);

    ZumbrelProcessor other;
    report ("setStateInformation (16 full patterns)", medianMicros (9, 5, [&] (int)
    {
        other.setStateInformation (state.getData(), (int) state.getSize());
    }), 5000.0);

    auto settings = processor.getGeneratorSettings();
    settings.bars = 2;
    settings.poly = true;
    const zb::Pattern empty;
    report ("generate (2 bars, poly)", medianMicros (9, 200, [&] (int i)
    {
        auto result = zb::generate (settings, empty, (unsigned) i * 2654435761u);
        juce::ignoreUnused (result);
    }), 50.0);

    const auto source = zb::generate (settings, empty, 99u);
    report ("mutate (generated pattern)", medianMicros (9, 200, [&] (int i)
    {
        auto result = zb::mutate (source, settings, (unsigned) i * 2654435761u);
        juce::ignoreUnused (result);
    }), 50.0);

    zb::Pattern own = source;
    own.feel = -1;
    report ("mutate (pattern of one's own)", medianMicros (9, 200, [&] (int i)
    {
        auto result = zb::mutate (own, settings, (unsigned) i * 2654435761u);
        juce::ignoreUnused (result);
    }), 50.0);
    return 0;
}
