/*
 * Shows the pattern chain as zb::maxChainLength boxes and edits it by vertical drag, by wheel and
 * through a popup menu. Each edit copies patterns.chain(), changes the copy and writes it back
 * with setChain. refreshAt keeps a snapshot of the chain text, the play position, the chain switch
 * and the blink phase, and repaints only when one of them changed. In write mode, the blink
 * advances only as often as refresh() is called.
 */
#include "widgets/ChainBar.h"

#include "widgets/PopupMenus.h"
#include "widgets/Theme.h"

namespace
{
// Each blink phase lasts 300 ms, so one full on-and-off cycle takes 600 ms.
constexpr int blinkPeriodMs = 300;
constexpr int pixelsPerSlot = 8;
const juce::Colour ink { 0xff111113 };
} // namespace

ChainBar::ChainBar (PatternEditing& p, const TransportView& t) : patterns (p), transport (t)
{
    setTooltip (tooltipText);
    refresh();
}

void ChainBar::setWriteMode (bool on)
{
    writeMode = on;
    refresh();
    repaint();
}

juce::Rectangle<float> ChainBar::boxBounds (int i) noexcept
{
    // Boxes sit at a 30 px pitch, with 4 px more after each group of four: box 3 is at x 90 and
    // box 4 at x 124.
    return { (float) (30 * i + 4 * (i / 4)), 0.0f, 26.0f, 22.0f };
}

int ChainBar::boxAt (juce::Point<float> p) noexcept
{
    // Hits count from 4 px above to 3 px below the 22 px box.
    if (p.y < -4.0f || p.y > 25.0f)
        return -1;
    for (int i = 0; i < zb::maxChainLength; ++i)
    {
        // Each hit zone starts 2 px left of its box and is 30 px wide, so zones touch within a
        // group. The gap between groups, e.g. 118 to 122, returns -1.
        const float left = boxBounds (i).getX() - 2.0f;
        if (p.x >= left && p.x < left + 30.0f)
            return i;
    }
    return -1;
}

juce::String ChainBar::chainText() const
{
    // Produces text such as "3,0,7,", used only to notice that the chain changed.
    juce::String text;
    for (int i = 0; i < patterns.chainLength(); ++i)
        text << patterns.chainEntry (i) << ',';
    return text;
}

void ChainBar::setEntry (int box, int slot)
{
    auto chain = patterns.chain();
    // The length is passed back unchanged, so this only replaces an entry that already exists.
    chain[(size_t) box] = slot;
    patterns.setChain (chain, patterns.chainLength());
}

void ChainBar::refresh()
{
    refreshAt (juce::Time::getMillisecondCounter());
}

void ChainBar::refreshAt (juce::uint32 ms)
{
    const auto text = chainText();
    const int position = transport.chainPosition();
    const bool chainOn = patterns.chainOn();
    // Outside write mode the blink is always off, and so never triggers a repaint.
    const bool newBlink = writeMode && (ms / blinkPeriodMs) % 2 == 0;

    if (text == shownText && position == shownPosition && chainOn == shownChainOn && newBlink == blink)
        return;

    shownText = text;
    shownPosition = position;
    shownChainOn = chainOn;
    blink = newBlink;
    repaint();
}

void ChainBar::mouseDown (const juce::MouseEvent& e)
{
    // Reset first, so a miss or a menu click leaves no drag from an earlier press.
    dragIndex = -1;
    const int i = boxAt (e.position);
    // Boxes past the chain's length are empty and take no edits.
    if (i < 0 || i >= patterns.chainLength())
        return;

    if (e.mods.isPopupMenu())
    {
        showMenu (i);
        return;
    }

    dragIndex = i;
    dragStartValue = patterns.chainEntry (i);
}

void ChainBar::mouseDrag (const juce::MouseEvent& e)
{
    if (dragIndex < 0 || dragIndex >= patterns.chainLength())
        return;

    // 8 px upwards is the next pattern.
    const int rise = juce::roundToInt (e.mouseDownPosition.y - e.position.y);
    // The division truncates toward zero: 20 px up from 3 gives 5, 7 px up gives no change, and 20
    // px down gives 1. The result is clamped to valid slots.
    const int value = juce::jlimit (0, zb::numSlots - 1, dragStartValue + rise / pixelsPerSlot);
    if (value != patterns.chainEntry (dragIndex))
    {
        setEntry (dragIndex, value);
        refresh();
    }
}

void ChainBar::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const int i = boxAt (e.position);
    if (i < 0 || i >= patterns.chainLength())
        return;

    // Only whole steps are taken from wheelSteps, and the value is clamped like a drag.
    const int steps = wheelSteps.take (wheel);
    const int value = juce::jlimit (0, zb::numSlots - 1, patterns.chainEntry (i) + steps);
    if (value != patterns.chainEntry (i))
    {
        setEntry (i, value);
        refresh();
    }
}

juce::PopupMenu ChainBar::createMenu (int i) const
{
    const int slot = patterns.chainEntry (i);
    juce::PopupMenu menu;
    menu.addSectionHeader ("CHAIN STEP " + juce::String (i + 1) + "  -  PATTERN " + juce::String (slot + 1));
    // Duplicate is disabled when the chain is already full.
    menu.addItem (duplicateItem, "Duplicate", patterns.chainLength() < zb::maxChainLength);
    menu.addItem (removeItem, "Remove");
    menu.addSeparator();
    menu.addItem (clearChainItem, "Clear the chain");
    return menu;
}

void ChainBar::showMenu (int i)
{
    // The menu is anchored to the box, and the clicked index is captured for the result.
    menus::show (*this, createMenu (i), boxBounds (i).getSmallestIntegerContainer(),
                 [this, i] (int result) { handleMenuResult (i, result); });
}

void ChainBar::handleMenuResult (int i, int result)
{
    // The chain is read again when the result arrives, which is why each case checks the index
    // against the current length.
    auto chain = patterns.chain();
    const int length = patterns.chainLength();

    switch (result)
    {
        case duplicateItem:
            if (length < zb::maxChainLength && i >= 0 && i < length)
            {
                // Shifting right from the end repeats entry i: [5,2,9] with i = 1 becomes
                // [5,2,2,9].
                for (int j = length; j > i; --j)
                    chain[(size_t) j] = chain[(size_t) (j - 1)];
                patterns.setChain (chain, length + 1);
            }
            break;
        case removeItem:
            if (i >= 0 && i < length)
            {
                // Shifting left over i drops it: [5,2,9] with i = 1 becomes [5,9] of length 2.
                for (int j = i; j < length - 1; ++j)
                    chain[(size_t) j] = chain[(size_t) (j + 1)];
                patterns.setChain (chain, length - 1);
            }
            break;
        case clearChainItem:
            // Clearing only sets the length to zero; the entries stay in the copy.
            if (length != 0)
                patterns.setChain (chain, 0);
            break;
        default:
            break;
    }
    refresh();
}

void ChainBar::paint (juce::Graphics& g)
{
    const int length = patterns.chainLength();
    const bool chainOn = patterns.chainOn();
    const int position = transport.chainPosition();

    for (int i = 0; i < zb::maxChainLength; ++i)
    {
        const auto box = boxBounds (i);

        if (i < length)
        {
            const int slot = patterns.chainEntry (i);
            // Every four slots share one key colour: slots 0 to 3 use colour 0, and slots 4 to 7
            // use colour 1.
            const auto c = theme::keyColours[(size_t) (slot / 4)];
            const juce::Rectangle<float> numberArea (box.getX(), 1.0f, 26.0f, 22.0f);
            g.setFont (theme::font (10.5f));

            // The step at the play position gets a translucent halo, a filled box and dark
            // numbers.
            if (i == position)
            {
                g.setColour (c.withAlpha ((juce::uint8) 0x59));
                g.fillRoundedRectangle (box.getX() - 2.5f, -2.5f, 31.0f, 27.0f, 5.0f);
                g.setColour (c);
                g.fillRoundedRectangle (box, 3.0f);
                g.setColour (ink);
                g.drawText (juce::String (slot + 1), numberArea, juce::Justification::centred, false);
                g.drawRoundedRectangle (box.getX() - 1.5f, -1.5f, 29.0f, 25.0f, 4.0f, 1.5f);
            }
            else
            {
                theme::drawDisplay (g, box);
                if (chainOn)
                {
                    g.setColour (c);
                }
                else
                {
                    // With the chain off, a light wash and dimmer numbers mark the entries as
                    // inactive.
                    g.setColour (juce::Colour (0x1fffffff));
                    g.fillRoundedRectangle (box, 5.0f);   // the display glass's own corner
                    g.setColour (c.withAlpha ((juce::uint8) 0xcc));
                }
                g.drawText (juce::String (slot + 1), numberArea, juce::Justification::centred, false);
            }
        }
        else if (i == length && writeMode)
        {
            // In write mode the first free box is where the next entry goes, and its outline
            // alternates between strong and faint with the blink.
            g.setColour (juce::Colour (blink ? 0xf2ff4632u : 0x59ff4632u));
            g.drawRoundedRectangle (box.getX() + 0.75f, 0.75f, 24.5f, 20.5f, 3.0f, 1.5f);
        }
        else
        {
            // Each remaining empty box is two outlines offset by 0.8 px, a light one below a dark
            // one.
            g.setColour (juce::Colour (0x99ffffff));
            g.drawRoundedRectangle (box.getX() + 0.5f, 1.3f, 25.0f, 21.0f, 3.0f, 1.0f);
            g.setColour (juce::Colour (0x2e000000));
            g.drawRoundedRectangle (box.getX() + 0.5f, 0.5f, 25.0f, 21.0f, 3.0f, 1.0f);
        }
    }
}
