#include "engine/ZumbrelProcessor.h"
#include <juce_events/juce_events.h>
#include <cstdio>

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto start = juce::Time::getHighResolutionTicks();
    ZumbrelProcessor processor;
    const auto ms = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start) * 1000.0;
    std::printf ("processor construction: %.2f ms\n", ms);
    return 0;
}
