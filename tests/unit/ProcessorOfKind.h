#pragma once

// A processor made as the plug-in or as the standalone application's, the way the framework's
// wrappers announce their kind before they construct it.

#include "engine/plugin/ZumbrelProcessor.h"

#include <memory>

inline std::unique_ptr<ZumbrelProcessor> makeProcessor (bool standalone)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (standalone ? juce::AudioProcessor::wrapperType_Standalone
                                                             : juce::AudioProcessor::wrapperType_Undefined);
    auto processor = std::make_unique<ZumbrelProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}
