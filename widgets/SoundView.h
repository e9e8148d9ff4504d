#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// What the faces of the sounds (their strips, lane names and the step card's title) show of the
// machine's eleven sounds, and the one thing a click on a face asks of a sound: to play once.
// Message thread only.
class SoundView
{
public:
    virtual ~SoundView() = default;

    // The parameters of every sound ("bd_tune", "lt_type" ...), for knobs, switches and the lamps
    // that show a setting.
    virtual juce::AudioProcessorValueTreeState& parameterState() = 0;

    // The name shown: the user's own or the automatic one, in full or as a code of up to four
    // characters for narrow places.
    virtual juce::String soundName (int sound, bool shortForm) const = 0;

    // The file name, with its extension, of the sample on one TYPE slot (0..2) of a sound; empty
    // when the slot holds none.
    virtual juce::String sampleFileName (int sound, int type) const = 0;

    // One hit of the sound, played at the audio thread's next block.
    virtual void audition (int sound) = 0;
};
