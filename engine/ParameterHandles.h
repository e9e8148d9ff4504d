#pragma once

#include "engine/ParameterControl.h"
#include "engine/ParameterTable.h"

#include <array>

// The audio thread's way to the parameters: one atomic value per parameter, found once by table
// row and then read with a plain relaxed load. A parameter a sound does not have (a TYPE for the
// bass drum) reads as 0. Bound on the message thread before processing starts; read-only after.
namespace zb
{
class ParameterHandles
{
public:
    void bind (const ParameterControl& parameters)
    {
        const auto& table = ParameterTable::get();
        for (int v = 0; v < numSounds; ++v)
            for (int p = 0; p < ids::numVoiceParams; ++p)
            {
                const int index = table.voiceIndex (v, (ids::VoiceParam) p);
                voices[(size_t) v][(size_t) p] = index >= 0 ? parameters.rawValue (table.row (index).id) : nullptr;
            }
        for (int p = 0; p < ids::numGlobalParams; ++p)
        {
            const int index = table.globalIndex ((ids::GlobalParam) p);
            globals[(size_t) p] = index >= 0 ? parameters.rawValue (table.row (index).id) : nullptr;
        }
    }

    float voice (int sound, ids::VoiceParam p) const noexcept
    {
        const auto* handle = voices[(size_t) clampSound (sound)][(size_t) p];
        return handle != nullptr ? handle->load (std::memory_order_relaxed) : 0.0f;
    }

    float global (ids::GlobalParam p) const noexcept
    {
        const auto* handle = globals[(size_t) p];
        return handle != nullptr ? handle->load (std::memory_order_relaxed) : 0.0f;
    }

private:
    std::array<std::array<const std::atomic<float>*, ids::numVoiceParams>, numSounds> voices {};
    std::array<const std::atomic<float>*, ids::numGlobalParams> globals {};
};
} // namespace zb
