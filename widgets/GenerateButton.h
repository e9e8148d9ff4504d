#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The big dark "GENERATE" key: a brushed plate with a die on it.
class GenerateButton : public juce::Button
{
public:
    GenerateButton();

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenerateButton)
};
