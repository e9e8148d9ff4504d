#pragma once

#include "editor/MeterBallistics.h"
#include "widgets/ZumbrelLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <vector>

class ZumbrelProcessor;

// The whole user interface on one 1400 x 974 design surface that the editor scales: it creates,
// places and wires every control, paints the faceplate, mirrors the processor's live state from a
// 30 Hz timer, keeps the selected sound and shows one line of status text.
class MainPanel : public juce::Component,
                  public juce::ChangeListener,
                  public juce::Timer
{
public:
    explicit MainPanel (ZumbrelProcessor& processor);
    ~MainPanel() override;

    void selectVoice (int sound);
    void setBackVisible (bool back);
    void refreshPatternControls();
    void refreshOutputSettings();
    void flip();

    // A capitalised line under the header for 150 ticks (five seconds); a new one replaces it.
    void showStatus (const juce::String& text);

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    int getSelectedVoice() const noexcept { return selectedVoice; }
    bool isBackVisible() const noexcept { return backVisible; }
    bool isWriteMode() const noexcept { return writeMode; }
    bool isStandalone() const noexcept { return standalone; }
    const juce::String& getStatusText() const noexcept { return statusText; }
    int getStatusTicksLeft() const noexcept { return statusCountdown; }
    const juce::Image& getFaceplateImage() const noexcept { return faceplateImage; }
    float getFaceplateScale() const noexcept { return faceplateScale; }
    int getFaceplateTicksLeft() const noexcept { return faceplateCountdown; }
    const meter::Channel& meterChannel (int channel) const noexcept { return meterChannels[(size_t) (channel != 0)]; }

    static constexpr int statusTicks = 150;
    static constexpr int faceplateRenderDelayTicks = 8;

private:
    void createHeader();
    void createPatternControls();
    void createSoundSection();
    void createGrooveAndGenerator();
    void createEffects();
    void createOutput();
    void addControl (juce::Component& control, const juce::String& id, const juce::String& tooltip = {});

    void paintDynamicLayer (juce::Graphics& g);
    juce::String soundPlateTitle() const;
    void syncEditSlot();
    void toggleWriteMode();
    void clickSample();
    void applySource (float value);
    void repaintSoundTitle();

    void tickNames();
    void tickChain();
    void tickHolds();
    void tickMeter();
    void tickPlayButton();
    void tickStatus();

    juce::Image faceplateImage;
    float faceplateScale = 0.0f;
    int faceplateCountdown = 0;

    ZumbrelProcessor& processor;
    ZumbrelLookAndFeel lookAndFeel;
    juce::TooltipWindow tooltips { this };

    juce::TextButton playButton, undoButton, redoButton;
    juce::TextButton exportButton { "EXPORT" }, browseButton { "BROWSE" }, lessonsButton { "LESSONS" };
    juce::ComboBox exportLength;
    juce::TextButton flipButton { "FLIP" };

    int selectedVoice = 0;
    const bool standalone;
    juce::String statusText;
    int statusCountdown = 0;

    bool backVisible = false;
    std::vector<juce::Component*> frontComponents;

    std::array<int, 11> lastHitCounts {};
    std::array<juce::String, 11> lastNames;

    juce::TextButton copyButton { "COPY" }, pasteButton { "PASTE" };
    juce::TextButton chainButton { "CHAIN" }, writeButton { "WRITE" };
    juce::TextButton fillButton { "FILL" }, breakButton { "BREAK" };
    bool writeMode = false;

    juce::ComboBox lfoShape;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> lfoShapeAttachment;
    juce::TextButton synthButton { "SYNTH" }, sampleButton { "SAMPLE" };
    std::unique_ptr<juce::ParameterAttachment> sourceAttachment;

    juce::TextButton oneBarButton { "1 BAR" }, twoBarsButton { "2 BARS" };
    juce::ToggleButton polyButton { "POLY" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> polyAttachment;
    juce::TextButton mutateButton { "MUTATE" }, clearButton { "CLEAR" };
    std::unique_ptr<juce::ParameterAttachment> barsAttachment;

    juce::OwnedArray<juce::ToggleButton> effectSwitches;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ButtonAttachment> effectSwitchAttachments;
    std::vector<int> effectOfKnob;

    juce::TextButton outputsButton;
    std::array<meter::Channel, 2> meterChannels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainPanel)
};
