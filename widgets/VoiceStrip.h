#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/Knob.h"
#include "widgets/SoundView.h"

#include <functional>
#include <memory>

// One sound's strip in the row across the top of the machine: a dark head with the sound's name,
// its hit light and, for the five sounds that have one, the three-way TYPE switch of the 808; under
// it the sound's four main knobs. A click on the head plays the sound and selects it, a right-click
// opens the sound's menu. In SAMPLE mode DECAY and the third knob act on the sample's decay and
// start instead of the circuit's. The tooltip says which samples the sound holds.
class VoiceStrip : public juce::Component,
                   public juce::SettableTooltipClient
{
public:
    VoiceStrip (SoundView& view, int sound);
    ~VoiceStrip() override;

    std::function<void (int sound)> onSelect;
    std::function<void (int sound, juce::Component& target, juce::Rectangle<int> area)> onMenu;

    int getSound() const noexcept { return sound; }
    static bool hasTypeSwitch (int sound) noexcept;

    // Set from outside: the selected sound, a file dragged over the strip, the hit light (0..1).
    void setSelected (bool shouldBeSelected);
    bool isSelected() const noexcept { return selected; }
    void setDropTarget (bool isUnderADrag);
    bool isDropTarget() const noexcept { return dropTarget; }
    void setLightLevel (float newLevel) noexcept { lightLevel = newLevel; }
    float getLightLevel() const noexcept { return lightLevel; }

    bool isSampleMode() const noexcept { return sampleMode; }
    int currentType() const noexcept { return type; }

    // TUNE, DECAY, LEVEL and the sound's third knob, in this order.
    Knob& knob (int index) noexcept;

    // The tooltip built again from the sound's samples; the head repaints when they changed.
    void refreshSample();

    // Where the name sits in the head, for the name editor laid over it.
    juce::Rectangle<int> nameArea() const noexcept;

    // The third knob's label outside SAMPLE mode for a sound at a TYPE.
    static juce::String toneLabel (int sound, int type);

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    static constexpr int headHeight = 24;   // the dark band that takes clicks
    static constexpr int headBand = 30;     // the knobs start below it

private:
    void applySource (float value);
    void applyType (float value);
    juce::String tooltipText() const;
    void paintName (juce::Graphics&) const;
    void paintTypeSwitch (juce::Graphics&) const;
    void paintLight (juce::Graphics&) const;

    SoundView& view;
    const int sound;
    bool selected = false, sampleMode = false, dropTarget = false;
    float lightLevel = 0.0f;
    int type = 0;

    Knob tune, decay, level, tone;
    // After the knobs, so they go first.
    std::unique_ptr<juce::ParameterAttachment> sourceAttachment, typeAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoiceStrip)
};
