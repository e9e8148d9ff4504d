#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/SoundView.h"

#include <functional>

// A sound's short name at the left end of its lane, yellow while the sound is selected, with a
// small arrow when the sound has an output of its own. A click plays the sound and selects it, a
// right-click opens the sound's menu.
class LaneName : public juce::Component
{
public:
    LaneName (SoundView& view, int sound);

    std::function<void (int sound)> onSelect;
    std::function<void (int sound, juce::Component& target, juce::Rectangle<int> area)> onMenu;

    int getSound() const noexcept { return sound; }
    void setSelected (bool shouldBeSelected);
    bool isSelected() const noexcept { return selected; }

    // The sound plays on an output of its own (its "out" switch is on).
    bool hasOwnOutput() const;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    SoundView& view;
    const int sound;
    bool selected = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LaneName)
};
