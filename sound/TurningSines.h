#pragma once

#include "sound/VectorLanes.h"

namespace zb
{
// Two sine oscillators that run at steady frequencies for many samples at a time, kept as pointers
// (cosine, sine) that one small rotation turns on each sample, instead of a sine worked out from
// the phase each time.
struct TurningSines
{
    Double2 cos {}, sin {};
    Double2 turnCos {}, turnSin {}; // the rotation of one sample
    Double2 step {};                // the phase increments the rotation was made for
    bool ready = false;             // cos, sin and the rotation match the phases and step
    bool stepChanged = false;       // the last sample came with new increments
};
} // namespace zb
