#pragma once

#include "engine/Handoff.h"
#include "engine/core/PatternModel.h"

#include <array>

// The sixteen patterns and the chain as the sequencer plays them: one fixed-size value, so the
// audio thread takes patterns and chain over together and never allocates for them.
namespace zb
{
struct Playlist
{
    PatternSet patterns {};
    std::array<int, maxChainLength> chain {};
    int chainLength = 0;
};

// Patterns and chain reach the audio thread together; a new instance has its (default) playlist
// waiting from the start.
class PatternHandoff : public Handoff<Playlist>
{
public:
    PatternHandoff() : Handoff<Playlist> (true) {}
};
} // namespace zb
