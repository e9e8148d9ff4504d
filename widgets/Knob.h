#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A rotary control bound to one parameter, with its label under it. While the mouse is over the
// knob or turning it, the label gives way to the parameter's own text for the current value.
// Dragging turns it (180 px for the whole range); with Shift held the same drag turns it ten times
// more finely, and Shift may be pressed or let go in the middle of a drag.
class Knob : public juce::Component
{
public:
    Knob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, const juce::String& label,
          bool bipolar);
    ~Knob() override;

    // Binds the knob to another parameter (or to none, when the state has no such id).
    void attachTo (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId);
    bool isBound() const noexcept { return attachment != nullptr; }

    // Colours for a knob set on a dark surface.
    void setOnDark (bool shouldBeOnDark);
    bool isOnDark() const noexcept { return onDark; }

    void setLabel (const juce::String& newLabel);
    const juce::String& getLabel() const noexcept { return label; }

    // What the text under the knob says right now: the value while hovered or turned, else the label.
    juce::String getShownText();
    bool showsValue() const;

    juce::Slider& getSlider() noexcept { return slider; }

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    static constexpr int labelHeight = 15;
    static constexpr double dragPixelsForFullRange = 180.0;
    static constexpr double fineDragFactor = 10.0;

private:
    // A rotary slider whose drag follows the pointer's movement step by step, so that the fine
    // mode can come and go within one drag without the knob jumping.
    class FineDragSlider : public juce::Slider
    {
    public:
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;

    protected:
        void startedDragging() override;
        void stoppedDragging() override;

    private:
        bool dragging = false;
        double proportion = 0.0;          // where the drag has got to, unsnapped
        juce::Point<float> lastPosition;
    };

    FineDragSlider slider;
    juce::String label;
    bool onDark = false;
    bool hovered = false;   // the pointer is over the slider (tracked from its own events)
    bool turning = false;   // a drag of the slider runs
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
