#pragma once

#include "widgets/Knob.h"
#include "widgets/SoundCardModel.h"
#include "widgets/SoundScope.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// One sound's card on the back of the machine: its name, a scope of the sound (the sample's
// waveform or the circuit's hit) with draggable START and DECAY handles, the keys that switch
// between circuit and sample and load, play and remove a sample, the TYPE switch of the sounds that
// have one, and six envelope knobs. Files dropped on the card load onto its sound. The card draws
// no ground of its own: the back panel's plate lies under it. Message thread only.
class SoundCard : public juce::Component,
                  public juce::FileDragAndDropTarget,
                  public juce::SettableTooltipClient
{
public:
    enum Handle { none = 0, start = 1, decay = 2 };

    SoundCard (SoundCardModel& model, soundscope::Worker& worker, int sound);
    ~SoundCard() override;

    // Reads the sound's parameters and sample; when anything the scope shows changed, asks the
    // worker for a new scope. Takes the worker's newest result either way.
    void refresh();

    // Loads a file onto this card's sound (a file named for another TYPE goes to that TYPE's slot).
    void loadFile (const juce::File& file);

    // Sets the parameter of the handle being dragged from a scope position 0..1.
    void dragHandle (float position);

    int getSound() const noexcept { return sound; }
    bool isShowingSample() const noexcept { return showingSample; }
    double getScopeSeconds() const noexcept { return scopeSeconds; }
    const std::vector<soundscope::Column>& getScope() const noexcept { return scope; }
    // Whether the scope shows the inputs of the last refresh (its newest result has come in).
    bool isScopeCurrent() const noexcept { return shownSignature == signature; }
    Handle getHoveredHandle() const noexcept { return hovered; }
    Handle getDraggedHandle() const noexcept { return dragged; }
    bool isDragOver() const noexcept { return dragOver; }

    // Where the handles sit on the scope, 0..1.
    float startPosition() const;
    float decayPosition() const;

    // The card's regions: the name strip and the scope area as the mouse finds them.
    static constexpr int nameStripHeight = 26;
    juce::Rectangle<int> scopeArea() const;
    juce::Rectangle<int> nameArea() const;

    // The decay the circuit plays, in seconds, for the decay shown now.
    double circuitDecaySeconds() const;

    std::function<void (int sound)> onSelect;
    std::function<void (int sound, juce::Component& card, juce::Rectangle<int> area)> onMenu;

    // The keys and knobs, for the panel's tests.
    juce::Button& button (const juce::String& text);
    Knob& knob (int index) { return *knobs[index]; }
    juce::ToggleButton& reverseSwitch() noexcept { return reverse; }

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    static constexpr int numKnobs = 6;
    static constexpr const char* sampleFileExtensions = "wav;aif;aiff;flac;mp3;ogg;m4a;caf";

private:
    void applySource (float value);
    void chooseFile();
    void stepType (int delta);
    juce::RangedAudioParameter* parameter (const juce::String& suffix) const;
    juce::RangedAudioParameter* parameterOf (Handle handle) const;
    Handle handleAt (float x) const;
    float scopePosition (float x) const;
    void setHovered (Handle handle);
    void paintScope (juce::Graphics& g, float innerWidth) const;
    void paintHandles (juce::Graphics& g, float innerWidth) const;
    void paintInformation (juce::Graphics& g) const;
    juce::String informationLine() const;

    SoundCardModel& model;
    soundscope::Worker& worker;
    const int sound;
    const bool hasTypeSwitch;

    juce::OwnedArray<Knob> knobs;
    juce::ToggleButton reverse { "REV" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> reverseAttachment;
    juce::TextButton synthButton { "SYNTH" }, sampleButton { "SAMPLE" }, loadButton { "LOAD" }, playButton { "PLAY" },
        removeButton { "X" }, previousButton { "<" }, nextButton { ">" };
    std::unique_ptr<juce::ParameterAttachment> sourceAttachment;
    std::unique_ptr<juce::FileChooser> chooser;

    // What the last refresh read, and the scope as far as the worker has made it.
    zb::VoiceParams shown;
    int type = 0;
    zb::SamplePtr sampleShown;
    std::vector<soundscope::Column> scope;
    double scopeSeconds = 1.0;
    bool showingSample = false;
    juce::String signature, shownSignature;

    bool dragOver = false;
    Handle hovered = none, dragged = none;
    juce::RangedAudioParameter* gestureParameter = nullptr;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SoundCard)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SoundCard)
};
