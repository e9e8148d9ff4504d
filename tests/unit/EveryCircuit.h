#pragma once

#include "engine/core/PatternModel.h"
#include "engine/core/VoiceTypes.h"

#include <vector>

// Every circuit a voice can play: each sound, and each TYPE of the sounds that have one.
struct CircuitCase
{
    int sound, type;
};

inline std::vector<CircuitCase> everyCircuit()
{
    std::vector<CircuitCase> all;
    for (int s = 0; s < zb::numSounds; ++s)
        for (int t = 0; t < (zb::hasVoiceType (s) ? 3 : 1); ++t)
            all.push_back ({ s, t });
    return all;
}
