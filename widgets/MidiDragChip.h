#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/DragExport.h"

#include <functional>

// A two-halved key from which a freshly written file is dragged into another application: the
// left half gives a MIDI file of the sound (or of the whole kit, voice -1), the right half its audio.
class MidiDragChip : public juce::Component, public juce::SettableTooltipClient
{
public:
    MidiDragChip (DragExport& source, int voice, const juce::String& label);
    ~MidiDragChip() override;

    int getVoice() const noexcept { return voice; }
    bool isKit() const noexcept { return voice < 0; }
    const juce::String& getLabel() const noexcept { return label; }
    bool isDragging() const noexcept { return dragging; }
    bool isAudioDrag() const noexcept { return dragIsAudio; }

    // Whether a press at this x (component pixels) is on the audio half; the middle belongs to it.
    bool isAudioHalf (float x) const noexcept;

    // The MIDI half's file: the edited pattern over the export length, or the chain as a song when
    // CHAIN is on and the chain has entries (the machine's MIDI export). Written whole into
    // midiFolder(), replacing the file of an earlier drag; an invalid file when it cannot be written.
    static juce::File writeMidiFile (const DragExport& source, int voice);
    static juce::String midiFileName (const DragExport& source, int voice);
    static juce::File midiFolder();   // the user's private "Zumbrel MIDI" (zb::dragOutFolder)

    void paint (juce::Graphics&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    static constexpr int dragThreshold = 3;   // pixels the pointer must move beyond before a drag starts

protected:
    // Writes the file a drag of this half hands over (the audio export renders offline and blocks).
    virtual juce::File prepareDragFile (bool audio);

    // Starts the drag out of the window; `finished` must run once it ends. False when no drag started.
    virtual bool startExternalDrag (const juce::File& file, std::function<void()> finished);

private:
    DragExport& source;
    const int voice;
    const juce::String label;
    bool dragging = false;
    bool dragIsAudio = false;
    float hoverX = -1.0f;   // the pointer's x while it is over the chip, else negative

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiDragChip)
};
