#pragma once

#include <cstdint>

namespace zb
{
// One hit scheduled within an audio block: made by the sequencer, played by the kit mixer.
struct Trigger
{
    std::int32_t offset = 0;   // sample in the block; at or past its end the hit waits for the next
    std::int32_t voice = 0;    // sound 0..10
    float velocity = 0.0f;     // 0..1
    float tune = 0.0f;         // the step's own TUNE in semitones
    float decay = 0.0f;        // the step's own DECAY as a fraction
    bool fromSequencer = false; // false for MIDI input and auditions
};
} // namespace zb
