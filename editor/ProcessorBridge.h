/*
 * Declares the adapter that implements the PatternEditing, TransportView and DragExport interfaces
 * over one ZumbrelProcessor. Each override is a thin forwarder defined in the matching source
 * file, and the only state is a reference to the processor.
 */
#pragma once

#include "widgets/DragExport.h"
#include "widgets/PatternEditing.h"
#include "widgets/TransportView.h"

// Forward declaration only, which keeps the processor's header out of this one; the source file
// includes it.
class ZumbrelProcessor;

// The one place where the widgets' narrow interfaces meet the processor: each call is forwarded
// to the processor's own operations and shared values. Message thread only.
class ProcessorBridge final : public PatternEditing,
                              public TransportView,
                              public DragExport
{
public:
    explicit ProcessorBridge (ZumbrelProcessor& processor);

    // PatternEditing
    int editSlot() const override;
    int queuedSlot() const override;
    const zb::Pattern& pattern (int slot) const override;
    bool slotHasNotes (int slot) const override;
    void setSlot (int slot, const zb::Pattern& pattern, bool withUndo) override;
    void pushUndoSnapshot() override;
    void selectSlot (int slot) override;
    bool clipboardFull() const override;
    void copySlot (int slot) override;
    void pasteToSlot (int slot, bool asVariation) override;
    bool chainOn() const override;
    int chainLength() const override;
    int chainEntry (int index) const override;
    void setChain (const Chain& entries, int length) override;

    // TransportView
    bool isPlaying() const override;
    std::int64_t stepPosition() const override;
    int playingSlot() const override;
    int chainPosition() const override;
    float hostTempo() const override;
    juce::RangedAudioParameter* tempoParameter() const override;

    // DragExport
    bool inSongMode() const override;
    juce::String soundName (int voice, bool shortForm) const override;
    juce::MidiFile midi (int voice) const override;
    juce::File writeAudioFile (int voice) override;

private:
    // A reference, never reseated and not owned: the bridge must not outlive the processor it was
    // built with.
    ZumbrelProcessor& processor;
};
