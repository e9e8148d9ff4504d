#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The machine turning round: two pictures of the same area, the side turned away and the side
// turned to, squeezed one into the other like a plate turning on a vertical axis. A turn lasts
// 480 ms, drawn at 60 frames a second; each frame is one scaled picture (its shade is the black
// ground showing through it) and one lit edge.
// The turn always plays: JUCE 7 has no public way to read a desktop's "less motion" wish on Linux
// (its XSETTINGS reader is private to the window system), so there is nothing honest to follow.
// Message thread only.
class FlipOverlay : public juce::Component,
                    private juce::Timer
{
public:
    FlipOverlay();

    // Starts a turn from one picture to the other, now.
    void start (juce::Image from, juce::Image to);

    // The turn's progress 0..1 (set directly to draw one moment of it).
    void setProgress (float newProgress);
    float getProgress() const noexcept { return progress; }
    bool isTurning() const { return isTimerRunning(); }

    // The horizontal squeeze of the picture at a progress: 1 flat on, 0.002 edge on.
    static float squeezeAt (float progress);

    std::function<void()> onFinished;

    void paint (juce::Graphics&) override;

    static constexpr double turnMilliseconds = 480.0;
    static constexpr int framesPerSecond = 60;

    juce::Image fromImage, toImage;
    double startTime = 0.0;

private:
    void timerCallback() override;

    float progress = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FlipOverlay)
};
