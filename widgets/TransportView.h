#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

// What the widgets show of the running machine: whether it plays, where, and at which tempo. The
// values come from the audio thread and may change between two reads. Message thread only.
class TransportView
{
public:
    virtual ~TransportView() = default;

    virtual bool isPlaying() const = 0;
    virtual std::int64_t stepPosition() const = 0;   // the sixteenth being played, -1 while stopped
    virtual int playingSlot() const = 0;             // 0..15
    virtual int chainPosition() const = 0;           // the chain box playing, -1 when no chain plays

    // The host's tempo in beats per minute, 0 when the host gives none.
    virtual float hostTempo() const = 0;
    // The machine's own tempo, used without a host tempo; null when there is none to set.
    virtual juce::RangedAudioParameter* tempoParameter() const = 0;
};
