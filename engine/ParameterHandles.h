#pragma once

#include "engine/ParameterControl.h"
#include "engine/ParameterTable.h"

#include <array>
#include <cstdint>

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
        changes = &parameters.changeCount();
    }

    // Whether any value may have moved since `seen` was taken; takes the current count into it.
    // Read the values after this, not before: a change that lands in between is counted again.
    bool changedSince (std::uint32_t& seen) const noexcept
    {
        if (changes == nullptr)
            return true;
        const auto now = changes->load (std::memory_order_acquire);
        const bool changed = now != seen;
        seen = now;
        return changed;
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
    const std::atomic<std::uint32_t>* changes = nullptr;
};
} // namespace zb
