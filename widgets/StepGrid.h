#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/CrispImageCache.h"
#include "widgets/PatternEditing.h"

#include <cstdint>
#include <functional>

// Eleven rows of 32 keys, one row per sound, one key per step of the pattern being edited. The grid
// keeps no pattern of its own: it paints the edited pattern and changes it through PatternEditing,
// pushing one undo snapshot at the start of each gesture.
class StepGrid : public juce::Component,
                 public juce::SettableTooltipClient
{
public:
    // The keys named as this platform names them (Alt and Ctrl, or Option and Cmd on a Mac).
    static juce::String tooltipText();

    static constexpr int laneHeight = 28;
    static constexpr int stepWidth = 30;
    static constexpr int groupGap = 4;
    static constexpr int keyWidth = 26;
    static constexpr int keyHeight = 22;
    static constexpr int designWidth = 988;
    static constexpr int designHeight = 308;

    explicit StepGrid (PatternEditing& patterns);

    // Ctrl-click (Cmd-click on a Mac) on a key: lane, step and the key's rectangle (to place the step's settings card).
    std::function<void (int lane, int step, juce::Rectangle<int> key)> onStepSettings;
    // The start of every other click (the panel closes an open step card).
    std::function<void()> onClick;

    // Written by the panel, which repaints afterwards.
    std::int64_t playhead = -1;   // global sixteenth being played, -1 while stopped
    int selectedLane = 0;         // the highlighted row, -1 for none
    int cardLane = -1;            // the step whose settings card is open, -1 / -1 for none
    int cardStep = -1;

    // Geometry in component pixels.
    static int stepX (int step) noexcept { return stepWidth * step + groupGap * (step / 4); }
    static juce::Rectangle<int> keyBounds (int lane, int step) noexcept
    {
        return { stepX (step), laneHeight * lane + 3, keyWidth, keyHeight };
    }
    static int laneAt (float y) noexcept;   // 0..10, or -1 outside the rows
    static int stepAt (float x) noexcept;   // 0..31, or -1 in a group gap or outside
    // Which step a lane plays at this playhead (each lane wraps at its own length), -1 while stopped.
    static int playStep (std::int64_t playhead, int length) noexcept;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    PatternEditing& patterns;

    int dragLane = -1;
    int dragStep = -1;
    int dragStartVelocity = 0;
    std::uint8_t paintValue = 0;
    bool velocityDrag = false;

    // Keys look alike apart from their velocity, so each look is drawn once and then blitted.
    CrispImageCache keyPictures { 384 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepGrid)
};
