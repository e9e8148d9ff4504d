#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class ZumbrelProcessor;

// The tempo read-out. With a host tempo it only shows it; without one it is the machine's own tempo,
// set by dragging up or down.
class TempoDisplay : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit TempoDisplay (ZumbrelProcessor& processor);
    ~TempoDisplay() override;

    // Follows the host tempo or the "tempo" parameter; repaints only when something changed.
    void refresh();

    bool showsHostTempo() const noexcept { return hostTempo; }
    float getShownValue() const noexcept { return shownValue; }
    juce::String getValueText() const;   // one decimal: "120.0"
    juce::String getUnitText() const;    // "HOST" or "BPM"

    // The tempo a vertical drag of `dy` pixels (down is positive) from `start` sets: a quarter BPM per
    // pixel, a fiftieth with `fine`, one decimal, within the tempo range.
    static float draggedTempo (float start, int dy, bool fine);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    static constexpr float minTempo = 60.0f, maxTempo = 200.0f;

private:
    juce::RangedAudioParameter* tempoParameter() const;
    void endGesture();

    ZumbrelProcessor& processor;
    bool hostTempo = false;
    float shownValue = -1.0f;   // nothing shown yet, so the first refresh always takes
    float dragStartValue = 0.0f;
    bool gestureRunning = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TempoDisplay)
};
