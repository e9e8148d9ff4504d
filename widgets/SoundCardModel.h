#pragma once

#include "sound/SampleData.h"
#include "sound/VoiceParams.h"

#include <juce_audio_processors/juce_audio_processors.h>

// What a sound card needs of the machine: one sound's parameters (to bind knobs to, to drag and to
// draw the scope from), its name, its samples on the three TYPE slots, and the few operations the
// card's keys run. Every change goes through the machine's own operations, so the host hears of it.
// Message thread only.
class SoundCardModel
{
public:
    virtual ~SoundCardModel() = default;

    // The parameter state the card's knobs and switch attach to, and the id of one sound's
    // parameter ("tune", "sdecay" ...) in it.
    virtual juce::AudioProcessorValueTreeState& parameterState() = 0;
    virtual juce::String parameterId (int sound, const juce::String& suffix) const = 0;

    // The sound's parameters as a voice reads them, and the global dynamics (0..1).
    virtual zb::VoiceParams voiceParams (int sound) const = 0;
    virtual float dynamics() const = 0;

    // The name the sound shows (the user's own or the automatic one).
    virtual juce::String soundName (int sound) const = 0;

    // The TYPE the sound plays (0 for the sounds without a switch) and the sample of a TYPE slot
    // (null when the slot is empty).
    virtual int currentType (int sound) const = 0;
    virtual zb::SamplePtr sample (int sound, int slot) const = 0;

    // Decodes a file onto a TYPE slot (slot < 0: the current TYPE) as a new sound; false, with
    // nothing changed, when the file cannot be read.
    virtual bool loadSample (int sound, const juce::File& file, int slot) = 0;

    // Chooses the sound's TYPE (sounds without a switch ignore it).
    virtual void setType (int sound, int type) = 0;

    // Takes the current TYPE's sample out; the sound goes back to its circuit once it has none.
    virtual void removeSample (int sound) = 0;

    // Plays the sound once, as the audio thread next gets to it.
    virtual void audition (int sound) = 0;
};
