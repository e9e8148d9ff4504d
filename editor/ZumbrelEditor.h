#pragma once

#include "editor/MainPanel.h"
#include "widgets/ZumbrelLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

class ZumbrelProcessor;

// The plug-in's window: the main panel, drawn at its 1400 x 974 design size and scaled as a whole
// to whatever size the host or the corner resizer gives, always at the design's aspect ratio, and
// never larger than the display the window is on can show.
class ZumbrelEditor : public juce::AudioProcessorEditor
{
public:
    explicit ZumbrelEditor (ZumbrelProcessor& processor);
    ~ZumbrelEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void parentHierarchyChanged() override;

    MainPanel& getPanel() noexcept { return panel; }
    juce::ResizableCornerComponent& getResizer() noexcept { return *resizer; }
    juce::ComponentBoundsConstrainer& getSizeConstrainer() noexcept { return constrainer; }

    static constexpr double defaultScale = 0.8, minimumScale = 0.55, maximumScale = 1.5;
    static constexpr int resizerSize = 16;

    // The scale an editor opens at for the value the state keeps (none: the default).
    static double openingScale (const juce::var& stored);

    // The largest scale at which the window fits a display's free area, given how much larger the
    // window is than the editor (its title bar and frame); never outside the design's limits.
    static double largestScaleFor (juce::Rectangle<int> displayArea, juce::Point<int> windowFrame);

    // That largest scale for the display the window is on now; nothing while it is on none.
    std::optional<double> largestScaleOnDisplay() const;

private:
    // The size limits, with the largest size worked out again for the display the window is on
    // whenever a size is checked, so a window moved to a smaller display is held by that one.
    class DisplayConstrainer : public juce::ComponentBoundsConstrainer
    {
    public:
        explicit DisplayConstrainer (ZumbrelEditor& e) : editor (e) {}
        void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                          const juce::Rectangle<int>& limits, bool top, bool left, bool bottom, bool right) override;

    private:
        ZumbrelEditor& editor;
    };

    void fitDisplay();

    ZumbrelProcessor& zumbrel;
    MainPanel panel;
    DisplayConstrainer constrainer { *this };
    ZumbrelLookAndFeel lookAndFeel;
    std::unique_ptr<juce::ResizableCornerComponent> resizer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZumbrelEditor)
};
