/*
 * Draws sixteen pattern keys in four colour groups over the step grid, next to a small read-out,
 * and turns clicks into calls on PatternEditing. refreshAt samples the edited slot, the chain
 * position and length, the next slot, the blink phase and which slots hold notes into fields that
 * paint reads, and it repaints only when one of them changed. Left clicks select a slot or, in
 * write mode, append it to the chain. Right clicks go through createMenu, the asynchronous
 * menus::show and handleMenuResult. Each key's well and cap come from keyCaps, an image cache
 * keyed by colour and pressed state.
 */
#include "widgets/PatternBar.h"

#include "widgets/PopupMenus.h"
#include "widgets/Theme.h"
#include "widgets/Wording.h"

namespace
{
constexpr float groupStride = 248.0f;   // four keys span eight grid columns
constexpr float keyStride = 61.5f;
constexpr float capTop = 12.0f;
constexpr float capHeight = 26.0f;
// The NEXT lamp and text alternate every 220 ms: counter values 0..219 are on, 220..439 off,
// 440..659 on again.
constexpr int blinkPeriodMs = 220;

// Slot numbers as two digits: 7 gives "07", while 12 stays "12".
juce::String twoDigits (int n)
{
    return juce::String (n).paddedLeft ('0', 2);
}

// The gradient's ends are absolute y positions, not relative to r, so callers pass r's own top and
// bottom or a band inside it.
void fillVertical (juce::Graphics& g, juce::Rectangle<float> r, float corner, juce::Colour top, float y0,
                   juce::Colour bottom, float y1)
{
    g.setGradientFill (juce::ColourGradient::vertical (top, y0, bottom, y1));
    g.fillRoundedRectangle (r, corner);
}
// The well a pattern key sits in and the key's cap, in the key's colour.
void paintWellAndCap (juce::Graphics& g, float x, float w, juce::Colour c, bool pressed)
{
    // The well the key sits in.
    g.setColour (juce::Colour (0xb2ffffff));
    // This lighter shape lies one unit below the well painted over it, so only a thin light rim
    // along the well's lower edge stays visible.
    g.fillRoundedRectangle (x - 2.5f, 10.0f, w + 5.0f, 31.5f, 4.0f);
    const juce::Rectangle<float> well (x - 2.5f, 9.0f, w + 5.0f, 31.5f);
    fillVertical (g, well, 4.0f, juce::Colour (0xff3b3b3e), 9.0f, juce::Colour (0xff1b1b1d), 40.5f);
    // A 4-unit black-to-clear band at the well's top reads as its inner shadow.
    fillVertical (g, well.withHeight (4.0f), 4.0f, juce::Colours::black.withAlpha ((juce::uint8) 0x99), 9.0f,
                  juce::Colours::transparentBlack, 13.0f);

    // The cap.
    const float y = pressed ? 13.2f : capTop;
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
    // The drop shadow sits 2.4 below an up cap but only 0.8 below a pressed one, which is also
    // drawn 1.2 lower, so a press reads as the key travelling down.
    g.fillRoundedRectangle (x, y + (pressed ? 0.8f : 2.4f), w, capHeight, 3.0f);

    const juce::Rectangle<float> body (x, y, w, capHeight);
    fillVertical (g, body, 3.0f, c.brighter (0.06f), body.getY(), c.darker (0.22f), body.getBottom());

    const juce::Rectangle<float> face (x + 3.0f, y + 2.5f, w - 6.0f, 18.5f);
    fillVertical (g, face, 2.0f, c.brighter (pressed ? 0.02f : 0.14f), face.getY(), c, face.getBottom());

    g.setColour (juce::Colour (0x59ffffff));
    g.fillRect (x + 5.0f, y + 2.5f, w - 10.0f, 1.0f);

    // The outline is the key colour at 62.5% of each component with a fixed alpha of 0xbf: a red
    // component of 200 gives 125.
    const auto edge = juce::Colour::fromRGBA ((juce::uint8) juce::roundToInt (c.getRed() * 0.625f),
                                              (juce::uint8) juce::roundToInt (c.getGreen() * 0.625f),
                                              (juce::uint8) juce::roundToInt (c.getBlue() * 0.625f), 0xbf);
    g.setColour (edge);
    g.drawRoundedRectangle (body, 3.0f, 0.9f);
}
} // namespace

juce::String PatternBar::tooltipText()
{
    return juce::String ("Patterns 1-16. Click: play / edit it (while playing it comes in when the playing pattern "
                         "comes round). Right-click: copy, paste, paste as a variation, clear. Automatable in ")
           + wording::host + " as \"Pattern\".";
}

PatternBar::PatternBar (PatternEditing& p, const TransportView& t) : patterns (p), transport (t)
{
    setTooltip (tooltipText());
    refresh();
}

void PatternBar::setGridSpan (float x, float width)
{
    gridX = x;
    gridWidth = width;
    repaint();
}

void PatternBar::setWriteMode (bool on)
{
    writeMode = on;
    pressedKey = -1;
    refresh();
    repaint();
}

float PatternBar::keyX (int key) const noexcept
{
    // Keys come in groups of four: each key sits 61.5 right of the last within its group, and each
    // group starts 248 after the previous. For example, key 5 (group 1, index 1) lies at gridX +
    // 248 + 61.5 = gridX + 309.5.
    return gridX + groupStride * (float) (key / 4) + keyStride * (float) (key % 4);
}

int PatternBar::keyAt (juce::Point<float> p) const noexcept
{
    // Only the band from y 2 to 47, lamp through cap, can be hit; the number labels below and
    // anything outside give -1.
    if (p.y < 2.0f || p.y > 47.0f)
        return -1;
    for (int k = 0; k < zb::numSlots; ++k)
    {
        // Each hit span starts 2 left of its key and is 59.5 wide, so the gaps between
        // neighbouring spans stay dead and return -1.
        const float left = gridX + groupStride * (float) (k / 4) + 62.0f * (float) (k % 4) - 2.0f;
        if (p.x >= left && p.x < left + 59.5f)
            return k;
    }
    return -1;
}

void PatternBar::refresh()
{
    refreshAt (juce::Time::getMillisecondCounter());
}

void PatternBar::refreshAt (juce::uint32 ms)
{
    const int newCurrent = patterns.editSlot();
    const int newPosition = transport.chainPosition();
    const int newLength = patterns.chainLength();

    // While a chain plays (a position is set and the chain is not empty), next is the following
    // box, wrapping at the end: position 3 of length 4 gives box 0. Otherwise next is the queued
    // slot.
    const int newNext = newPosition < 0 || newLength < 1 ? patterns.queuedSlot()
                                                         : patterns.chainEntry ((newPosition + 1) % newLength);

    // The blink only runs while a different slot is coming up; when next equals current the lamp
    // and text stay steady.
    const bool newBlink = newNext != newCurrent && (ms / blinkPeriodMs) % 2 == 0;

    // Bit k is set when slot k has notes, so any change in which slots hold notes changes the mask
    // and triggers a repaint.
    juce::uint32 newMask = 0;
    for (int k = 0; k < zb::numSlots; ++k)
        if (patterns.slotHasNotes (k))
            newMask |= 1u << k;

    // When all six values match what was last shown there is nothing new to draw, and the repaint
    // is skipped.
    if (newCurrent == current && newNext == next && newBlink == blink && newMask == notesMask
        && newPosition == position && newLength == length)
        return;

    current = newCurrent;
    next = newNext;
    blink = newBlink;
    notesMask = newMask;
    position = newPosition;
    length = newLength;
    repaint();
}

void PatternBar::mouseDown (const juce::MouseEvent& e)
{
    const int k = keyAt (e.position);
    if (k < 0)
        return;

    // A right-click opens the slot's menu and leaves pressedKey untouched, so the key is not drawn
    // pressed.
    if (e.mods.isPopupMenu())
    {
        showMenu (k);
        return;
    }

    // Set first so the key draws pressed until mouseUp clears it.
    pressedKey = k;
    if (writeMode)
    {
        // A full chain takes no more boxes; the key does not fall back to selecting.
        if (const int used = patterns.chainLength(); used < zb::maxChainLength)
        {
            // The copy holds only the used boxes; writing at index used and passing used + 1
            // appends k, so chain [2, 5] becomes [2, 5, k] with length 3.
            auto chain = patterns.chain();
            chain[(size_t) used] = k;
            patterns.setChain (chain, used + 1);
        }
    }
    else
    {
        patterns.selectSlot (k);
    }

    // refresh picks up the new edit slot or chain length; the explicit repaint also covers the
    // pressed key, which refresh does not compare.
    refresh();
    repaint();
}

void PatternBar::mouseUp (const juce::MouseEvent&)
{
    pressedKey = -1;
    repaint();
}

juce::PopupMenu PatternBar::createMenu (int slot) const
{
    // Clamped to 0..numSlots - 1 so no out-of-range slot reaches the patterns.
    slot = juce::jlimit (0, zb::numSlots - 1, slot);
    const bool hasNotes = patterns.slotHasNotes (slot);
    const bool full = patterns.clipboardFull();

    juce::PopupMenu menu;
    menu.addSectionHeader ("PATTERN " + juce::String (slot + 1));
    // Items are enabled only where they can act: Copy and Clear need notes in the slot, and both
    // pastes need a full clipboard.
    menu.addItem (copyItem, "Copy", hasNotes);
    menu.addItem (pasteItem, "Paste", full);
    menu.addItem (pasteVariationItem, "Paste as a variation", full);
    menu.addSeparator();
    menu.addItem (clearItem, "Clear", hasNotes);
    return menu;
}

void PatternBar::showMenu (int slot)
{
    slot = juce::jlimit (0, zb::numSlots - 1, slot);
    // The menu is aimed at the key's cap, rounded outward to whole pixels.
    const juce::Rectangle<float> cap (keyX (slot), capTop, keyWidth, capHeight);
    // The callback captures this; menus::show drops the result if the bar has already been
    // deleted.
    menus::show (*this, createMenu (slot), cap.getSmallestIntegerContainer(),
                 [this, slot] (int result) { handleMenuResult (slot, result); });
}

void PatternBar::handleMenuResult (int slot, int result)
{
    slot = juce::jlimit (0, zb::numSlots - 1, slot);
    switch (result)
    {
        case copyItem:
            patterns.copySlot (slot);
            break;
        case pasteItem:
            patterns.pasteToSlot (slot, false);
            break;
        case pasteVariationItem:
            patterns.pasteToSlot (slot, true);
            break;
        case clearItem:
            // Clearing stores an empty pattern with undo, so it can be taken back.
            patterns.setSlot (slot, zb::Pattern {}, true);
            break;
        default:
            break;
    }
    // Picks up notes gained or lost, which the key numbers show through the mask.
    refresh();
}

void PatternBar::paint (juce::Graphics& g)
{
    paintDisplay (g);
    for (int k = 0; k < zb::numSlots; ++k)
        paintKey (g, k);
}

void PatternBar::paintDisplay (juce::Graphics& g)
{
    theme::drawDisplay (g, { 0.0f, 12.0f, 152.0f, 26.0f });

    g.setColour (juce::Colour (0xff8a8a8f));
    g.setFont (theme::font (8.5f));
    g.drawText ("PATTERN", juce::Rectangle<float> (9.0f, 13.0f, 56.0f, 26.0f), juce::Justification::centredLeft, false);

    g.setColour (juce::Colour (0xffffd21a));
    g.setFont (theme::font (16.0f));
    g.drawText (twoDigits (current + 1), juce::Rectangle<float> (62.0f, 13.0f, 30.0f, 26.0f),
                juce::Justification::centredLeft, false);

    juce::String status;
    juce::Colour colour;
    // The status line follows a priority. WRITE comes first, with the chain length. Next is NEXT
    // with the coming slot, while no chain plays and another slot is queued. Last is the 1-based
    // chain position over the length: position 2 of 8 reads "CHAIN 3/8". If none of these applies,
    // the status stays empty and nothing is drawn.
    if (writeMode)
    {
        status = "WRITE " + juce::String (length);
        colour = juce::Colour (0xffff4632);
    }
    else if (position < 0 && next != current)
    {
        status = "NEXT " + twoDigits (next + 1);
        // The blink switches the NEXT text between near-opaque and faint rather than hiding it.
        colour = juce::Colour (blink ? 0xf2f6f5f1u : 0x73f6f5f1u);
    }
    else if (position >= 0)
    {
        status = "CHAIN " + juce::String (position + 1) + "/" + juce::String (length);
        colour = juce::Colour (0xe6f6f5f1);
    }

    if (status.isNotEmpty())
    {
        g.setColour (colour);
        g.setFont (theme::font (8.5f));
        g.drawText (status, juce::Rectangle<float> (96.0f, 13.0f, 52.0f, 26.0f), juce::Justification::centredLeft, false);
    }
}

void PatternBar::paintKey (juce::Graphics& g, int k)
{
    // One colour per group of four: keys 0..3 use keyColours[0] and keys 12..15 use keyColours[3].
    const auto c = theme::keyColours[(size_t) (k / 4)];
    const float x = keyX (k);
    const float w = keyWidth;
    const float cx = x + w / 2.0f;
    const bool pressed = k == pressedKey;

    // Lamp above the key: the slot being edited, and the one coming next while the blink is on.
    const bool lit = k == current || (k == next && blink);
    const juce::Rectangle<float> lamp (cx - 3.5f, 2.0f, 7.0f, 7.0f);
    if (lit)
    {
        g.setColour (juce::Colour (0x47ff2a18));
        g.fillEllipse (cx - 7.0f, 0.5f, 14.0f, 14.0f);
        g.setColour (juce::Colour (0xffff3a24));
        g.fillEllipse (lamp);
        g.setColour (juce::Colour (0x8cffffff));
        g.fillEllipse (cx - 1.9f, 3.6f, 2.6f, 2.6f);
    }
    else
    {
        g.setColour (juce::Colour (0xff5a1c14));
        g.fillEllipse (lamp);
    }
    g.setColour (juce::Colour (0x59000000));
    g.drawEllipse (lamp, 0.8f);

    // The well and the cap look the same for every key of a colour: drawn once, then blitted.
    const auto look = (std::uint64_t) c.getARGB() | ((std::uint64_t) pressed << 32);
    keyCaps.draw (g, { x - 3.5f, 8.5f, w + 7.0f, 34.0f }, look,
                  [x, w, c, pressed] (juce::Graphics& pg) { paintWellAndCap (pg, x, w, c, pressed); },
                  CrispImageCache::originOnGrid (*this));

    // Numbers of slots that hold notes print dark; those of empty slots print faint.
    g.setColour (juce::Colour ((notesMask >> k) & 1u ? 0xe6111113u : 0x52111113u));
    g.setFont (theme::font (9.0f));
    g.drawText (juce::String (k + 1), juce::Rectangle<float> (x, 41.0f, w, 11.0f), juce::Justification::centred, false);
}
