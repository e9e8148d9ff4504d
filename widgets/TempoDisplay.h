#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/TransportView.h"
#include "widgets/WheelSteps.h"

#include <memory>
#include <optional>

// The tempo read-out. With a host tempo it only shows it; without one it is the machine's own
// tempo: dragged up or down, scrolled, or typed after a double-click.
class TempoDisplay : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit TempoDisplay (const TransportView& transport);
    ~TempoDisplay() override;

    // Follows the host tempo or the machine's own; repaints only when something changed.
    void refresh();

    bool showsHostTempo() const noexcept { return hostTempo; }
    float getShownValue() const noexcept { return shownValue; }
    juce::String getValueText() const;   // one decimal: "120.0"
    juce::String getUnitText() const;    // "HOST" or "BPM"

    // The tempo a vertical drag of `dy` pixels (down is positive) from `start` sets: a quarter BPM per
    // pixel, a fiftieth with `fine`, one decimal, within the tempo range.
    static float draggedTempo (float start, int dy, bool fine);

    // The tempo `notches` wheel notches (upwards positive) from `start` set: 1 BPM a notch, 0.1 with
    // `fine`, one decimal, within the tempo range.
    static float scrolledTempo (float start, int notches, bool fine);

    // The tempo typed text asks for, within the tempo range and to one decimal; nothing for text
    // that is not a number.
    static std::optional<float> typedTempo (const juce::String& text);

    // The field a double-click opens to type a tempo in; null while none is open.
    juce::TextEditor* getTypingField() noexcept { return typingField.get(); }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    static constexpr float minTempo = 60.0f, maxTempo = 200.0f;

private:
    float ownTempo() const;
    void setOwnTempo (float bpm);   // notifies the host; the caller frames the gesture
    void endGesture();
    void startTyping();
    void finishTyping (bool commit);

    const TransportView& transport;
    bool hostTempo = false;
    float shownValue = -1.0f;   // nothing shown yet, so the first refresh always takes
    float dragStartValue = 0.0f;
    bool gestureRunning = false;
    WheelSteps wheelSteps;
    std::unique_ptr<juce::TextEditor> typingField, retiredField;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TempoDisplay)
};
