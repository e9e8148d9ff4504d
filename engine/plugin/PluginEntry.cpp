/*
 * The framework's entry point; each call returns a new processor for the caller to own.
 */
#include "engine/plugin/ZumbrelProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZumbrelProcessor();
}
