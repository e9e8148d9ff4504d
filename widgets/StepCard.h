#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/PatternEditing.h"
#include "widgets/SoundView.h"

#include <array>
#include <functional>

// A small dark card over the step grid that edits one step of the pattern being edited: its level
// (off, ghost, normal, accent), chance, play condition, nudge, and its own tune and decay. Every
// change goes straight into the pattern; the first change after the card is opened on a step is
// one undo step, so one undo takes back everything done in that opening.
class StepCard : public juce::Component
{
public:
    StepCard (PatternEditing& patterns, SoundView& sounds);

    // The X key and Escape.
    std::function<void()> onClose;

    // Opens the card on a step (lane and step clamped): a new opening, so the next change is a new
    // undo step. The caller shows the card.
    void editStep (int lane, int step);
    int getLane() const noexcept { return lane; }
    int getStep() const noexcept { return step; }

    // Reads the step from the edited pattern and shows it.
    void refresh();

    enum Control { chance, nudge, tune, decay };
    juce::Slider& slider (Control c) noexcept { return sliders[(size_t) c]; }
    juce::ComboBox& conditionBox() noexcept { return condition; }
    // "OFF", "GHOST", "NORMAL", "ACCENT", "RESET", "X".
    juce::TextButton* button (const juce::String& text) noexcept;

    // What the card writes under each knob, and its title.
    juce::String valueText (Control c) const;
    juce::String title() const;

    static constexpr int width = 392;
    static constexpr int height = 176;

    void resized() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    // Applies a change to the step (in a copy of the edited pattern), recording the opening's one
    // undo step first.
    void change (const std::function<void (std::uint8_t& velocity, zb::Step& detail)>& edit);
    void setLevel (std::uint8_t velocity);

    PatternEditing& patterns;
    SoundView& sounds;
    int lane = 0, step = 0;
    bool undoRecorded = false;
    bool updating = false;

    std::array<juce::Slider, 4> sliders;
    juce::ComboBox condition;
    juce::TextButton offButton { "OFF" }, ghostButton { "GHOST" }, normalButton { "NORMAL" }, accentButton { "ACCENT" };
    juce::TextButton resetButton { "RESET" }, closeButton { "X" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepCard)
};
