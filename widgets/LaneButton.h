#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The small keys beside each lane: mute, solo, roll a new lane, lock. Mute and solo toggle
// themselves (the panel attaches them to the sound's parameters); roll and lock only report the
// click, and the panel sets the lock's state from the lane's lock flag. The name is the tooltip.
class LaneButton : public juce::Button
{
public:
    enum Kind : int { Mute = 0, Solo = 1, Roll = 2, Lock = 3 };

    LaneButton (Kind kind, const juce::String& name);

    Kind getKind() const noexcept { return kind; }
    int getFace() const noexcept { return face; }   // the die's face, 1..6

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

protected:
    void buttonStateChanged() override;

private:
    const Kind kind;
    int face = 5;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LaneButton)
};
