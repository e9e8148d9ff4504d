#pragma once

#include "engine/ParameterIds.h"
#include "sound/VoiceParams.h"

#include <juce_core/juce_core.h>

namespace zb
{
// A sound's settings in the voice's own units (fractions, seconds) from its parameters' values in
// the units the host shows (percent, milliseconds). `read` gives the value of one VoiceParam of
// the sound; the mixer reads atomics on the audio thread, the editor's stand-ins read their own.
template <typename Read>
VoiceParams voiceParamsFrom (Read&& read) noexcept
{
    using namespace ids;
    VoiceParams params;
    params.tune = read (tune);
    params.decay = read (decay) / 100.0f;
    params.level = read (level) / 100.0f;
    params.tone = read (tone) / 100.0f;
    params.cutoff = read (cutoff);
    params.resonance = read (reso) / 100.0f;
    params.drive = read (drive) / 100.0f;
    params.pan = read (pan) / 100.0f;
    params.pitchLfo = read (plfo) / 100.0f;
    params.filterLfo = read (flfo) / 100.0f;
    params.lfoRate = read (lforate);
    params.lfoShape = juce::roundToInt (read (lfoshape));
    params.type = juce::roundToInt (read (type));
    params.useSample = read (source) > 0.5f;
    params.sampleDecay = read (sdecay) / 100.0f;
    params.sampleStart = read (sstart) / 100.0f;
    params.echoSend = read (echo) / 100.0f;
    params.spaceSend = read (space) / 100.0f;
    params.pitchEnv = read (pitchenv);
    params.pitchEnvTime = read (pitchtime) / 1000.0f;
    params.attack = read (attack) / 1000.0f;
    params.reverse = read (reverse) > 0.5f;
    params.stepTune = 0.0f;
    params.layer = read (layer) / 100.0f;
    return params;
}
} // namespace zb
