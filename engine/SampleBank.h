#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_data_structures/juce_data_structures.h>

#include "engine/Handoff.h"
#include "engine/ParameterControl.h"
#include "engine/core/PatternModel.h"
#include "sound/SampleData.h"
#include "sound/SamplePool.h"

#include <array>
#include <atomic>
#include <functional>

// The samples on the sounds' TYPE slots (11 sounds x 3 slots). Message thread: loading a file into
// a slot, taking it out, choosing the TYPE, keeping each file's path in the state tree. Every change
// is handed to the audio thread like the patterns: copied under a spin lock, taken with a try-lock.
// The pool holds one reference to every sample, so the last one is never dropped on the audio
// thread.
namespace zb
{
using SampleTable = std::array<std::array<SamplePtr, 3>, numSounds>;

// The sample table reaches the audio thread the same way; the pending entries a publish replaces
// are still held by the pool, so nothing is freed under the lock or on the audio thread.
using SampleHandoff = Handoff<SampleTable>;

class SampleBank
{
public:
    SampleBank (juce::ValueTree& state, ParameterControl& parameters, std::function<void()> onChange);

    const SampleTable& table() const noexcept { return samples; }
    bool holdsAny (int voice) const;

    // The TYPE slot the sound uses now (0 for sounds without a TYPE), and choosing it.
    int currentType (int voice) const;
    void setVoiceKind (int voice, int type);

    // Decodes a file into a slot (the current TYPE for type < 0). As a new sound it plays the sample
    // from its start at full length and loses its custom name. False, with nothing changed, for a
    // file that cannot be read.
    bool loadSample (int voice, juce::File file, bool asNewSound, int type);
    void putSample (int voice, int slot, SamplePtr sample, bool asNewSound);
    void removeSample (int voice);

    // Empties every slot and forgets the files and custom names in the state tree; not published.
    void clearAll();

    // Loads the samples named in a state tree again from their files (absolute paths only); a file
    // that is gone leaves its slot empty but keeps its path in the tree. Then publishes.
    void reloadFrom (const juce::ValueTree& tree);

    void pushToAudio() { sampleHandoff.publish (samples); }
    SampleHandoff& handoff() noexcept { return sampleHandoff; }

    juce::AudioFormatManager& formats() noexcept { return formatManager; }
    SamplePool& pool() noexcept { return samplePool; }

private:
    juce::ValueTree& state;
    ParameterControl& parameters;
    std::function<void()> onChange;

    juce::AudioFormatManager formatManager;
    SampleTable samples {};
    SamplePool samplePool;
    SampleHandoff sampleHandoff;
};
} // namespace zb
