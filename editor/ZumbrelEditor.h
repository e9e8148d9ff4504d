#pragma once

#include "editor/MainPanel.h"
#include "widgets/ZumbrelLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

class ZumbrelProcessor;

// The plug-in's window: the main panel, drawn at its 1400 x 974 design size and scaled as a whole
// to whatever size the host or the corner resizer gives, always at the design's aspect ratio.
class ZumbrelEditor : public juce::AudioProcessorEditor
{
public:
    explicit ZumbrelEditor (ZumbrelProcessor& processor);
    ~ZumbrelEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    MainPanel& getPanel() noexcept { return panel; }
    juce::ResizableCornerComponent& getResizer() noexcept { return *resizer; }
    juce::ComponentBoundsConstrainer& getSizeConstrainer() noexcept { return constrainer; }

    static constexpr double defaultScale = 0.8, minimumScale = 0.55, maximumScale = 1.5;
    static constexpr int resizerSize = 16;

    // The scale an editor opens at for the value the state keeps (none: the default).
    static double openingScale (const juce::var& stored);

private:
    ZumbrelProcessor& zumbrel;
    MainPanel panel;
    juce::ComponentBoundsConstrainer constrainer;
    ZumbrelLookAndFeel lookAndFeel;
    std::unique_ptr<juce::ResizableCornerComponent> resizer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZumbrelEditor)
};
