// The main panel's back side, the turn between its two sides, and the lessons over its front.

#include "editor/MainPanel.h"

#include "editor/PanelLayout.h"
#include "engine/plugin/ZumbrelProcessor.h"

void MainPanel::createBackAndLessons()
{
    backPanel.setComponentID ("back");
    backPanel.onSelect = [this] (int sound) { selectVoice (sound); };
    // A right-click on a card's name selects the sound and opens the same sound menu as on the front.
    backPanel.onMenu = [this] (int sound, juce::Component& card, juce::Rectangle<int> area)
    {
        selectVoice (sound);
        showSoundMenu (sound, card, area);
    };
    addChildComponent (backPanel);

    flipOverlay.setComponentID ("flipOverlay");
    flipOverlay.onFinished = [this] { flipOverlay.setVisible (false); };
    addChildComponent (flipOverlay);

    lessonPanel.setComponentID ("lessonPanel");
    lessonPanel.onSelect = [this] (int sound) { selectVoice (sound); };
    lessonPanel.onClose = [this]
    {
        hideLessons();
        // Leaving a lesson may have given the whole set back, the selected sound with it.
        selectVoice (juce::jlimit (0, zb::numSounds - 1, (int) processor.parameters.state.getProperty ("selectedVoice", 0)));
        if (isShowing())
            grabKeyboardFocus();
    };
    addChildComponent (lessonPanel);

    lessonsButton.onClick = [this] { toggleLessons(); };
}

void MainPanel::layOutBackAndLessons()
{
    backPanel.setBounds (layout::backSide());
    flipOverlay.setBounds (layout::backSide());
    lessonPanel.setBounds (layout::lessonPanel());
    // The cards' scopes are worked out in the background from here on, so that the first turn
    // already shows them.
    backPanel.refreshCards();
}

void MainPanel::flip()
{
    if (flipOverlay.isVisible())
        return;
    hideLessons();
    frontTakenOver();

    // The area as it is and as it will be, at the display's scale (at least the design's).
    const auto area = layout::backSide();
    const float scale = std::max (1.0f, juce::Component::getApproximateScaleFactorForComponent (this));
    auto from = createComponentSnapshot (area, true, scale);
    setBackVisible (! backVisible);
    auto to = createComponentSnapshot (area, true, scale);

    flipOverlay.setBounds (area);
    flipOverlay.setVisible (true);
    flipOverlay.toFront (false);
    flipOverlay.start (std::move (from), std::move (to));
}

void MainPanel::toggleLessons()
{
    if (lessonPanel.isVisible())
    {
        hideLessons();
        if (isShowing())
            grabKeyboardFocus();
        return;
    }
    if (flipOverlay.isVisible())
    {
        lessonsButton.setToggleState (false, juce::dontSendNotification);
        return;
    }

    if (backVisible)
        setBackVisible (false);
    frontTakenOver();
    lessonPanel.setVisible (true);
    lessonPanel.toFront (false);
    lessonsButton.setToggleState (true, juce::dontSendNotification);
}

void MainPanel::hideLessons()
{
    lessonPanel.setVisible (false);
    lessonsButton.setToggleState (false, juce::dontSendNotification);
}
