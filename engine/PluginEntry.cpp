/*
 * Gives the host a new ZumbrelProcessor each time it creates the plugin.
 */
#include "engine/ZumbrelProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZumbrelProcessor();
}
