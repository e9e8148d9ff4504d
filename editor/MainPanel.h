#pragma once

#include "widgets/ChainBar.h"
#include "widgets/GenerateButton.h"
#include "widgets/Knob.h"
#include "widgets/LaneButton.h"
#include "widgets/LengthControl.h"
#include "widgets/MidiDragChip.h"
#include "widgets/OutputMeter.h"
#include "widgets/PatternBar.h"
#include "widgets/StepGrid.h"
#include "widgets/TempoDisplay.h"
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
    juce::String soundPlateTitle() const;
    int getStatusTicksLeft() const noexcept { return statusCountdown; }
    const juce::Image& getFaceplateImage() const noexcept { return faceplateImage; }
    float getFaceplateScale() const noexcept { return faceplateScale; }
    int getFaceplateTicksLeft() const noexcept { return faceplateCountdown; }

    static constexpr int statusTicks = 150;
    static constexpr int faceplateRenderDelayTicks = 8;

private:
    void createHeader();
    void createLaneRows();
    void createPatternControls();
    void createSoundSection();
    void createGrooveAndGenerator();
    void createEffects();
    void createOutput();
    void addControl (juce::Component& control, const juce::String& id, const juce::String& tooltip = {});
    Knob& addKnob (juce::OwnedArray<Knob>& knobs, const juce::String& parameterId, const juce::String& label,
                   const juce::String& id, bool bipolar = false);
    void collectFrontComponents();
    void layOutLaneRows();
    void layOutKnobs();
    void paintDynamicLayer (juce::Graphics& g);
    void syncEditSlot();
    void toggleWriteMode();
    void clickSample();
    void applySource (float value);
    void repaintSoundTitle();

    void tickNames();
    void tickChain();
    void tickHolds();
    void tickPlayPosition();
    void tickHitLights();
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
    TempoDisplay tempoDisplay { processor };
    juce::ComboBox exportLength;
    MidiDragChip kitChip { processor, -1, "ALL" };
    juce::TextButton flipButton { "FLIP" };

    int selectedVoice = 0;
    const bool standalone;
    juce::String statusText;
    int statusCountdown = 0;

    bool backVisible = false;
    std::vector<juce::Component*> frontComponents;

    juce::OwnedArray<LaneButton> muteButtons, soloButtons, rollButtons, lockButtons;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ButtonAttachment> muteAttachments, soloAttachments;
    juce::OwnedArray<LengthControl> lengthControls;
    juce::OwnedArray<MidiDragChip> laneChips;

    StepGrid stepGrid { processor };

    std::array<int, 11> lastHitCounts {};
    std::array<juce::String, 11> lastNames;

    PatternBar patternBar { processor };
    juce::TextButton copyButton { "COPY" }, pasteButton { "PASTE" };
    ChainBar chainBar { processor };
    juce::TextButton chainButton { "CHAIN" }, writeButton { "WRITE" };
    juce::TextButton fillButton { "FILL" }, breakButton { "BREAK" };
    bool writeMode = false;

    juce::OwnedArray<Knob> soundKnobs;
    juce::ComboBox lfoShape;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> lfoShapeAttachment;
    juce::TextButton synthButton { "SYNTH" }, sampleButton { "SAMPLE" };
    std::unique_ptr<juce::ParameterAttachment> sourceAttachment;

    juce::OwnedArray<Knob> grooveKnobs;

    juce::TextButton oneBarButton { "1 BAR" }, twoBarsButton { "2 BARS" };
    juce::ToggleButton polyButton { "POLY" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> polyAttachment;
    juce::OwnedArray<Knob> generatorKnobs;
    GenerateButton generateButton;
    juce::TextButton mutateButton { "MUTATE" }, clearButton { "CLEAR" };
    std::unique_ptr<juce::ParameterAttachment> barsAttachment;

    juce::OwnedArray<juce::ToggleButton> effectSwitches;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ButtonAttachment> effectSwitchAttachments;
    juce::OwnedArray<Knob> effectKnobs;
    std::vector<int> effectOfKnob;

    std::unique_ptr<Knob> outputKnob;
    juce::TextButton outputsButton;
    OutputMeter outputMeter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainPanel)
};
