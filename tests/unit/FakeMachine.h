#pragma once

// Small stand-ins for the machine behind the widgets' interfaces: a pattern store with undo,
// clipboard and chain, a transport the test sets, and an export that hands over what it is told.
// They keep the machine's rules that the widgets rely on (an equal pattern is no edit, undo steps
// are whole sets of slots) and nothing else.

#include "BareProcessor.h"

#include "widgets/DragExport.h"
#include "widgets/PatternEditing.h"
#include "widgets/TransportView.h"

#include <vector>

namespace fake
{
class PatternStore : public PatternEditing
{
public:
    zb::PatternSet slots {};
    int edited = 0;
    int queued = 0;
    zb::Pattern clipboard {};
    bool clipboardHolds = false;
    Chain chainSlots {};
    int chainUsed = 0;
    bool chainMode = false;
    std::vector<zb::PatternSet> undoSteps;
    bool playing = false;   // selecting while playing only queues
    int selections = 0;
    int chainEdits = 0;
    std::vector<int> variationsPasted;

    size_t undoDepth() const { return undoSteps.size(); }

    void undo()
    {
        if (undoSteps.empty())
            return;
        slots = undoSteps.back();
        undoSteps.pop_back();
    }

    std::vector<int> chainEntries() const { return { chainSlots.begin(), chainSlots.begin() + chainUsed }; }

    void putChain (std::vector<int> entries)
    {
        chainSlots = {};
        std::copy (entries.begin(), entries.end(), chainSlots.begin());
        chainUsed = (int) entries.size();
    }

    // Puts a pattern in place without an undo step.
    void put (int slot, const zb::Pattern& p) { slots[(size_t) slot] = p; }

    int editSlot() const override { return edited; }
    int queuedSlot() const override { return queued; }
    const zb::Pattern& pattern (int slot) const override { return slots[(size_t) juce::jlimit (0, zb::numSlots - 1, slot)]; }
    bool slotHasNotes (int slot) const override { return pattern (slot).hasNotes(); }

    void setSlot (int slot, const zb::Pattern& p, bool withUndo) override
    {
        if (slots[(size_t) slot] == p)
            return;
        if (withUndo)
            pushUndoSnapshot();
        slots[(size_t) slot] = p;
    }

    void pushUndoSnapshot() override { undoSteps.push_back (slots); }

    void selectSlot (int slot) override
    {
        ++selections;
        queued = slot;
        if (! playing)
            edited = slot;
    }

    bool clipboardFull() const override { return clipboardHolds; }

    void copySlot (int slot) override
    {
        clipboard = pattern (slot);
        clipboardHolds = true;
    }

    // A variation here is the clipboard with its first lane's first step flipped: different, and
    // recognisably made from the clipboard.
    void pasteToSlot (int slot, bool asVariation) override
    {
        if (! clipboardHolds)
            return;
        auto p = clipboard;
        if (asVariation)
        {
            p.lanes[0].velocity[0] = p.lanes[0].velocity[0] == 0 ? 100 : 0;
            variationsPasted.push_back (slot);
        }
        setSlot (slot, p, true);
    }

    bool chainOn() const override { return chainMode; }
    int chainLength() const override { return chainUsed; }
    int chainEntry (int index) const override { return chainSlots[(size_t) index]; }

    void setChain (const Chain& entries, int length) override
    {
        ++chainEdits;
        chainSlots = entries;
        chainUsed = length;
    }
};

// An audio processor with nothing but a tempo parameter.
class TempoOwner : public BareProcessor
{
public:
    TempoOwner()
    {
        tempo = new juce::AudioParameterFloat (juce::ParameterID { "tempo", 1 }, "Tempo",
                                               juce::NormalisableRange<float> (60.0f, 200.0f, 0.01f), 120.0f);
        addParameter (tempo);
    }

    juce::AudioParameterFloat* tempo = nullptr;
};

class Transport : public TransportView
{
public:
    bool playing = false;
    std::int64_t step = -1;
    int slotPlaying = 0;
    int chainBox = -1;
    float host = 0.0f;
    TempoOwner owner;
    juce::AudioParameterFloat& tempo = *owner.tempo;

    bool isPlaying() const override { return playing; }
    std::int64_t stepPosition() const override { return step; }
    int playingSlot() const override { return slotPlaying; }
    int chainPosition() const override { return chainBox; }
    float hostTempo() const override { return host; }
    juce::RangedAudioParameter* tempoParameter() const override { return &tempo; }

    float bpm() const { return tempo.get(); }
    void setBpm (float value) { tempo.setValueNotifyingHost (tempo.convertTo0to1 (value)); }
};

class Export : public DragExport
{
public:
    bool songMode = false;
    juce::StringArray longNames { "BASS DRUM", "SNARE", "LOW TOM", "MID TOM", "HI TOM", "RIM SHOT",
                                  "HAND CLAP", "CLOSED HAT", "OPEN HAT", "CRASH", "RIDE" };
    juce::File audio;                 // what writeAudioFile hands over
    mutable std::vector<int> midiAskedFor;

    bool inSongMode() const override { return songMode; }

    juce::String soundName (int voice, bool shortForm) const override
    {
        return shortForm ? juce::String (zb::info (voice).code) : longNames[voice];
    }

    // One note of the voice's own note, so files for different sounds differ.
    juce::MidiFile midi (int voice) const override
    {
        midiAskedFor.push_back (voice);
        juce::MidiMessageSequence track;
        const int note = voice < 0 ? 60 : zb::info (voice).midiNote;
        track.addEvent (juce::MidiMessage::noteOn (10, note, (juce::uint8) 100), 0.0);
        track.addEvent (juce::MidiMessage::noteOff (10, note), 240.0);
        juce::MidiFile file;
        file.setTicksPerQuarterNote (960);
        file.addTrack (track);
        return file;
    }

    juce::File writeAudioFile (int) override { return audio; }
};
} // namespace fake
