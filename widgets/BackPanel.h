#pragma once

#include "widgets/PanelBackground.h"
#include "widgets/SoundCard.h"
#include "widgets/SoundScope.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The back of the machine: a brushed-metal panel with the eleven sound cards, each on a dark plate,
// and the maker's plate in the twelfth cell. The metal, plates and printing are drawn once into a
// picture per size and display scale; repaints only blit it. Message thread only.
class BackPanel : public juce::Component
{
public:
    explicit BackPanel (SoundCardModel& model);

    // Every card reads its sound again (the panel calls this while the back is shown).
    void refreshCards();

    SoundCard& card (int sound) { return *cards[juce::jlimit (0, cards.size() - 1, sound)]; }
    int numCards() const noexcept { return cards.size(); }
    soundscope::Worker& scopes() noexcept { return worker; }

    // The cell of card i (0..10), and of the maker's plate (11).
    juce::Rectangle<int> cell (int index) const;

    const PanelBackground& background() const noexcept { return cachedBackground; }

    std::function<void (int sound)> onSelect;
    std::function<void (int sound, juce::Component& card, juce::Rectangle<int> area)> onMenu;

    void resized() override;
    void paint (juce::Graphics&) override;

    static constexpr int makersPlate = 11;

private:
    void paintBackground (juce::Graphics& g) const;
    void paintMakersPlate (juce::Graphics& g, juce::Rectangle<float> plate) const;

    soundscope::Worker worker; // before the cards it serves, so it outlives them
    juce::OwnedArray<SoundCard> cards;
    PanelBackground cachedBackground;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BackPanel)
};
