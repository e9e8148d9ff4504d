#pragma once

#include "lessons/LessonPlayer.h"
#include "widgets/PanelBackground.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The lessons over the top of the machine: a key per lesson, the lesson's heading, the part on show
// with why it is there and a dot per part, and the keys that step through the parts and end the
// lesson. Hiding the panel leaves the lesson where it is. Message thread only.
class LessonPanel : public juce::Component
{
public:
    explicit LessonPanel (LessonMachine& machine);

    LessonPlayer& player() noexcept { return lessonPlayer; }

    // Enables and lights the keys from the player's state.
    void updateButtons();

    // Shows parts 1..n of the running lesson.
    void showStep (int n);

    // The lesson keys in list order, and the other keys by their text ("BACK", "NEXT", "X" ...).
    juce::TextButton& lessonButton (int index) { return *lessonButtons[index]; }
    int numLessonButtons() const noexcept { return lessonButtons.size(); }
    juce::TextButton& button (const juce::String& text);

    // The text window and the area its lines are set in.
    juce::Rectangle<float> displayArea() const;
    juce::Rectangle<float> textArea() const;
    // The dot of part k (0-based) of the running lesson.
    juce::Rectangle<float> progressDot (int k) const;

    const PanelBackground& background() const noexcept { return cachedBackground; }

    std::function<void (int sound)> onSelect;
    std::function<void()> onClose;

    void resized() override;
    void paint (juce::Graphics&) override;

private:
    void paintBackground (juce::Graphics& g) const;
    void paintLesson (juce::Graphics& g) const;
    void paintIntroduction (juce::Graphics& g) const;
    void changed();

    LessonPlayer lessonPlayer;
    juce::OwnedArray<juce::TextButton> lessonButtons;
    juce::TextButton backButton { "BACK" }, nextButton { "NEXT" }, keepButton { "KEEP THE GROOVE" },
        mySetButton { "BACK TO MY SET" }, closeButton { "X" };
    PanelBackground cachedBackground;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LessonPanel)
};
