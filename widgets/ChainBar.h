#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/PatternEditing.h"
#include "widgets/TransportView.h"
#include "widgets/WheelSteps.h"

// The chain (the song): 32 boxes in the step grid's columns, box i showing the pattern at chain
// position i. A box is changed by dragging it up or down or with the wheel (a pattern a notch); a
// right-click removes or duplicates it or clears the chain. The bar keeps no chain of its own.
class ChainBar : public juce::Component,
                 public juce::SettableTooltipClient
{
public:
    static constexpr const char* tooltipText =
        "The chain (song): every box plays one pattern, left to right, then round again while CHAIN is on. "
        "WRITE + pattern keys add to it. Drag a box up/down or scroll to change it, right-click to remove "
        "or duplicate it.";

    // Menu item ids.
    enum MenuItem : int { duplicateItem = 1, removeItem = 2, clearChainItem = 3 };

    ChainBar (PatternEditing& patterns, const TransportView& transport);

    // WRITE mode: the first free box blinks, waiting for the next pattern key.
    void setWriteMode (bool on);
    bool isWriteMode() const noexcept { return writeMode; }

    // Follows the chain and the transport; repaints only when what the bar shows changed.
    // refreshAt takes the millisecond counter the WRITE blink is timed by.
    void refresh();
    void refreshAt (juce::uint32 milliseconds);
    bool isBlinkOn() const noexcept { return blink; }

    static juce::Rectangle<float> boxBounds (int box) noexcept;
    static int boxAt (juce::Point<float> position) noexcept;   // 0..31, or -1

    // The right-click menu for a box, and what choosing one of its items does.
    juce::PopupMenu createMenu (int box) const;
    void handleMenuResult (int box, int result);
    // Shows the menu on the box in the bar's look; the result arrives later and is dropped if the
    // bar is gone.
    virtual void showMenu (int box);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    juce::String chainText() const;
    void setEntry (int box, int slot);

    PatternEditing& patterns;
    const TransportView& transport;
    bool writeMode = false;
    bool blink = false;
    bool shownChainOn = false;
    int shownPosition = -1;
    juce::String shownText;
    int dragIndex = -1;
    int dragStartValue = 0;
    WheelSteps wheelSteps;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChainBar)
};
