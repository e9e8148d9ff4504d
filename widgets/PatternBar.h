#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/CrispImageCache.h"
#include "widgets/PatternEditing.h"
#include "widgets/TransportView.h"

// Sixteen colour-coded keys, one per pattern slot, lined up over the step grid's columns, with a
// small display on the left. A click selects the slot to play and edit (or, in WRITE mode, adds it
// to the chain); a right-click opens copy / paste / paste as a variation / clear. The bar keeps no
// pattern or chain of its own, only what it last showed, to repaint when something changed.
class PatternBar : public juce::Component,
                   public juce::SettableTooltipClient
{
public:
    static juce::String tooltipText();

    // Menu item ids.
    enum MenuItem : int { copyItem = 1, pasteItem = 2, pasteVariationItem = 3, clearItem = 4 };

    static constexpr float keyWidth = 55.5f;

    PatternBar (PatternEditing& patterns, const TransportView& transport);

    // Where the step grid's columns lie, in this bar's coordinates (the keys line up with them).
    void setGridSpan (float gridX, float gridWidth);
    // WRITE mode: keys append to the chain instead of selecting. Drops a key still held.
    void setWriteMode (bool on);
    bool isWriteMode() const noexcept { return writeMode; }

    // Follows the patterns and the transport; repaints only when what the bar shows changed.
    // refreshAt takes the millisecond counter the NEXT blink is timed by.
    void refresh();
    void refreshAt (juce::uint32 milliseconds);

    float keyX (int key) const noexcept;
    int keyAt (juce::Point<float> position) const noexcept;   // 0..15, or -1
    int nextSlot() const noexcept { return next; }            // as of the last refresh
    bool isBlinkOn() const noexcept { return blink; }
    int getPressedKey() const noexcept { return pressedKey; }

    // The right-click menu for a slot, and what choosing one of its items does.
    juce::PopupMenu createMenu (int slot) const;
    void handleMenuResult (int slot, int result);
    // Shows the menu under the key's cap in the bar's look; the result arrives later and is dropped
    // if the bar is gone.
    virtual void showMenu (int slot);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    void paintDisplay (juce::Graphics&);
    void paintKey (juce::Graphics&, int key);

    PatternEditing& patterns;
    const TransportView& transport;
    float gridX = 166.0f;
    float gridWidth = 988.0f;
    int pressedKey = -1;
    bool writeMode = false;

    // What the bar last showed.
    int current = 0;
    int next = 0;
    int position = -1;
    int length = 0;
    bool blink = false;
    juce::uint32 notesMask = 0;

    CrispImageCache keyCaps { 32 };   // well and cap per key colour, up or pressed

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatternBar)
};
