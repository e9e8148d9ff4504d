#pragma once

#include "editor/LessonBridge.h"
#include "editor/PresetBridge.h"
#include "editor/ProcessorBridge.h"
#include "editor/SoundBridge.h"
#include "editor/SoundCardBridge.h"
#include "editor/UpdatePrompts.h"
#include "lessons/LessonPanel.h"
#include "widgets/BackPanel.h"
#include "widgets/ChainBar.h"
#include "widgets/FlipOverlay.h"
#include "widgets/FooterBar.h"
#include "widgets/GenerateButton.h"
#include "widgets/KitBrowser.h"
#include "widgets/Knob.h"
#include "widgets/LaneButton.h"
#include "widgets/LaneName.h"
#include "widgets/LengthControl.h"
#include "widgets/MidiDragChip.h"
#include "widgets/OutputMeter.h"
#include "widgets/PatternBar.h"
#include "widgets/PresetBar.h"
#include "widgets/StepCard.h"
#include "widgets/StepGrid.h"
#include "widgets/TempoDisplay.h"
#include "widgets/VoiceStrip.h"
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
                  public juce::FileDragAndDropTarget,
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

    // The step card's place on the grid: the grid rings the step whose card is open.
    void openStepCard (int lane, int step);
    void closeStepCard();
    bool isStepCardOpen() const noexcept { return stepCard.isVisible(); }

    // Something takes over the front (the kit browser, the lessons, the back): the step card and an
    // open kit browser close, and a name being edited is kept. Whoever opens such an overlay calls
    // this first.
    void frontTakenOver();

    // The sound menu of a strip, lane name or card, and the name editor laid over a name.
    void showSoundMenu (int sound, juce::Component& target, juce::Rectangle<int> area);
    void startRename (int sound, juce::Component& target, juce::Rectangle<int> area);
    int getRenamedSound() const noexcept { return renamedSound; }
    void showOutputMenu();

    // Files dropped from the desktop: on a sound, sorted by name, or a folder as a sample kit.
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    // The sound whose strip or lane row holds a point of the panel, or -1.
    int voiceAt (juce::Point<int> point) const;
    // The sound under a dragged file (-1 for none): its strip lights up.
    void setDropVoice (int sound);
    int getDropVoice() const noexcept { return dropVoice; }

    // The kit browser over the pattern area, and what leads to it.
    void openBrowser();
    void closeBrowser();
    bool isBrowserOpen() const { return kitBrowser.isVisible(); }

    // The EXPORT key's menu and what its items do, the footer's menu and the update checks.
    void showExportMenu();
    void runExport (int menuItem);
    void showFooterMenu();
    void checkForUpdates (bool manual);
    void startAutomaticUpdateCheck();

    PresetBar& getPresetBar() noexcept { return presetBar; }
    KitBrowser& getKitBrowser() noexcept { return kitBrowser; }
    FooterBar& getFooter() noexcept { return footer; }
    UpdatePrompts& getUpdatePrompts() noexcept { return *updatePrompts; }

    // LESSONS: shows the lessons over the front, or hides them (a lesson in progress waits).
    void toggleLessons();
    void hideLessons();

    static juce::String noAudioDeviceText() { return "NO AUDIO DEVICE: CHOOSE ONE IN OPTIONS (TOP LEFT), THEN PLAY"; }

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    // Space plays and stops (standalone only; a host keeps Space for its own transport); the
    // command key with Z undoes, with Shift+Z or Y redoes.
    bool keyPressed (const juce::KeyPress&) override;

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
    BackPanel& getBackPanel() noexcept { return backPanel; }
    FlipOverlay& getFlipOverlay() noexcept { return flipOverlay; }
    LessonPanel& getLessonPanel() noexcept { return lessonPanel; }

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
    void createPresetsAndFooter();
    void layOutPresetsAndFooter();
    void createSoundFaces();
    void layOutSoundFaces();
    void commitRename();
    void cancelRename();
    void addControl (juce::Component& control, const juce::String& id, const juce::String& tooltip = {});
    Knob& addKnob (juce::OwnedArray<Knob>& knobs, const juce::String& parameterId, const juce::String& label,
                   const juce::String& id, bool bipolar = false);
    void collectFrontComponents();
    void createBackAndLessons();
    void layOutBackAndLessons();
    void layOutLaneRows();
    void layOutKnobs();
    void paintDynamicLayer (juce::Graphics& g);
    void syncEditSlot();
    void toggleWriteMode();
    void clickSample();
    void applySource (float value);
    void repaintSoundTitle();
    void togglePlay();
    void watchGenerator (const juce::String& parameterId);
    void noteGeneratorChange (const juce::String& parameterId, float value);
    void tickGeneratorStatus();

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
    ProcessorBridge bridge { processor };
    ZumbrelLookAndFeel lookAndFeel;
    juce::TooltipWindow tooltips { this };

    juce::TextButton playButton, undoButton, redoButton;
    juce::TextButton exportButton { "EXPORT" }, browseButton { "BROWSE" }, lessonsButton { "LESSONS" };
    TempoDisplay tempoDisplay { bridge };
    juce::ComboBox exportLength;
    MidiDragChip kitChip { bridge, -1, "ALL" };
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

    StepGrid stepGrid { bridge };

    std::array<int, 11> lastHitCounts {};
    std::array<juce::String, 11> lastNames;

    PatternBar patternBar { bridge, bridge };
    juce::TextButton copyButton { "COPY" }, pasteButton { "PASTE" };
    ChainBar chainBar { bridge, bridge };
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

    // Presets, the kit browser, the footer with the update prompts.
    PresetBridge presetBridge { processor };
    PresetBar presetBar { presetBridge };
    KitBrowser kitBrowser { presetBridge };
    FooterBar footer;
    std::unique_ptr<UpdatePrompts> updatePrompts;

    // A generator control changed: the processor makes the edited pattern again, and the status
    // line says so once the new pattern is in. What changed, the pattern before, ticks left to wait.
    std::vector<std::unique_ptr<juce::ParameterAttachment>> generatorWatches;
    juce::String generatorChange;
    zb::Pattern patternBeforeGenerating {};
    int generatorTicksLeft = 0;
    bool focusTaken = false;

    // The back with its sound cards, the turn between the two sides, and the lessons over the front
    // (editor/BackAndLessons.cpp).
    SoundCardBridge soundCardBridge { processor };
    LessonBridge lessonBridge { processor };
    BackPanel backPanel { soundCardBridge };
    FlipOverlay flipOverlay;
    LessonPanel lessonPanel { lessonBridge };
    // The sounds' faces: strips, lane names, the step card and the name editor over a name.
    SoundBridge soundBridge { processor };
    juce::OwnedArray<VoiceStrip> strips;
    juce::OwnedArray<LaneName> laneNames;
    StepCard stepCard { bridge, soundBridge };
    juce::TextEditor nameEditor;
    int renamedSound = -1;
    int dropVoice = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainPanel)
};
