#pragma once

#include "engine/DrumMachine.h"
#include "engine/OwnedParameters.h"

// A drum machine over parameters of its own, with no host and no editor: the offline render's
// private copy and the command-line tools. Message thread, apart from its audio engine.
namespace zb
{
class HeadlessMachine
{
public:
    HeadlessMachine() = default;

    DrumMachine& machine() noexcept { return drumMachine; }
    OwnedParameters& parameters() noexcept { return ownParameters; }

private:
    OwnedParameters ownParameters;
    DrumMachine drumMachine { ownParameters, ownParameters };
};
} // namespace zb
