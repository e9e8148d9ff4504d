/*
 * Builds one SoundCard per sound, all sharing the model and the panel's scope worker. The panel
 * forwards each card's select and menu callbacks to its own, and lays the cards out on a
 * four-by-three grid whose last cell holds the maker's plate. The metal, plates and printing are
 * drawn by paintBackground into cachedBackground, which resized() invalidates.
 */
#include "widgets/BackPanel.h"

#include "engine/core/PatternModel.h"
#include "widgets/Theme.h"

BackPanel::BackPanel (SoundCardModel& model)
{
    setOpaque (true);
    for (int sound = 0; sound < zb::numSounds; ++sound)
    {
        // Every card gets the same worker, which is declared before the cards so it outlives them.
        auto* c = cards.add (new SoundCard (model, worker, sound));
        // onSelect is read at call time, so it may be set after construction; while it is empty,
        // selections are dropped.
        c->onSelect = [this] (int s)
        {
            if (onSelect != nullptr)
                onSelect (s);
        };
        c->onMenu = [this] (int s, juce::Component& card, juce::Rectangle<int> area)
        {
            if (onMenu != nullptr)
                onMenu (s, card, area);
        };
        addAndMakeVisible (c);
    }
}

void BackPanel::refreshCards()
{
    for (auto* c : cards)
        c->refresh();
}

juce::Rectangle<int> BackPanel::cell (int index) const
{
    // Four columns and three rows with 8 px margins and gaps: 5 gaps across (40 px) and 4 down (32
    // px). With 840 x 632, q = p = 200, and cell 5 sits at (216, 216).
    const int q = (getWidth() - 40) / 4, p = (getHeight() - 32) / 3;
    return { (index % 4) * (q + 8) + 8, (index / 4) * (p + 8) + 8, q, p };
}

void BackPanel::resized()
{
    for (int i = 0; i < cards.size(); ++i)
        cards[i]->setBounds (cell (i));
    // Cell positions depend on the size, so the cached picture must be redrawn.
    cachedBackground.clear();
}

void BackPanel::paint (juce::Graphics& g)
{
    // The lambda runs only when the cache has to be redrawn; otherwise the stored picture is drawn
    // as it is.
    cachedBackground.draw (g, getWidth(), getHeight(), [this] (juce::Graphics& pg) { paintBackground (pg); });
}

void BackPanel::paintBackground (juce::Graphics& g) const
{
    PanelBackground::paintDarkPanel (g, getLocalBounds().toFloat());

    // The sound plates are drawn dark; the maker's plate is drawn light in cell 11 with its own
    // edge values.
    for (int i = 0; i < zb::numSounds; ++i)
        theme::drawPlate (g, cell (i).toFloat(), 7.0f, true, 2.4f, 6.0f);
    const auto plate = cell (makersPlate).toFloat();
    theme::drawPlate (g, plate, 7.0f, false, 2.8f, 7.0f);
    paintMakersPlate (g, plate);
}

void BackPanel::paintMakersPlate (juce::Graphics& g, juce::Rectangle<float> plate) const
{
    // The text is inset by 18 px on each side, and the width is clamped at zero so a tiny plate
    // gets no negative width.
    const float x = plate.getX() + 18.0f, y = plate.getY(), width = std::max (0.0f, plate.getWidth() - 36.0f);
    g.setColour (theme::colours::ink);
    g.setFont (theme::font (15.0f));
    g.drawText ("ZUMBREL", juce::Rectangle<float> (x, y + 14.0f, width, 18.0f), juce::Justification::centredLeft, true);

    g.setFont (theme::font (9.0f));
    const char* lines[] { "ANALOG DRUM MACHINE  -  MODEL ZB-11", "SERIAL NO. 0909-1986-0011  -  ASSEMBLED BY HAND",
                          "DESIGNED BY QUAVERLINE", "VST3  -  48 kHz  -  11 VOICES  -  16 PATTERNS" };
    // Four lines at a 13 px pitch, starting 36 px below the plate's top.
    for (int i = 0; i < 4; ++i)
        g.drawText (lines[i], juce::Rectangle<float> (x, y + 36.0f + 13.0f * (float) i, width, 12.0f),
                    juce::Justification::centredLeft, true);

    // The caution box hangs from the plate's bottom: it starts 68 px above the bottom and is 54
    // tall, leaving 14 px below it.
    const juce::Rectangle<float> box (x, plate.getBottom() - 68.0f, width, 54.0f);
    g.drawRoundedRectangle (box, 3.0f, 1.2f);
    g.setFont (theme::font (9.5f));
    g.drawText ("CAUTION", juce::Rectangle<float> (x, box.getY() + 3.0f, width, 18.0f), juce::Justification::centred, true);
    g.setFont (theme::font (8.0f));
    g.drawText ("NO USER-SERVICEABLE PARTS INSIDE.", juce::Rectangle<float> (x, box.getY() + 20.0f, width, 12.0f),
                juce::Justification::centred, true);
    g.drawText ("EXCEPT THE SOUNDS.", juce::Rectangle<float> (x, box.getY() + 33.0f, width, 12.0f),
                juce::Justification::centred, true);
}
