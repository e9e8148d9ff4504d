#pragma once

#include "engine/core/PatternModel.h"

#include <array>
#include <atomic>
#include <cstdint>

// The single atomics through which the message thread and the audio thread talk without locks.
// Each is written by one side only (the hit counters and the peaks are the exceptions noted).
namespace zb
{
// Written by the message thread (the editor, the pattern store), read by the audio thread. MIDI
// input also chooses a pattern from the audio thread: it writes `queuedSlot` and `chainOn`.
struct PlayRequests
{
    std::atomic<int> queuedSlot { 0 };         // the slot asked to play next
    std::atomic<bool> chainOn { false };       // play the chain instead of the queued slot
    std::atomic<bool> chainRestart { false };  // start the chain from its first box
    std::atomic<bool> standalonePlay { false };  // the standalone application's own transport runs
    std::atomic<bool> fillHold { false }, breakHold { false };
    std::atomic<int> auditionRequest { -1 };   // a sound to play once, -1 for none
};

// Written by the audio thread, read by the editor's timer.
struct LiveView
{
    std::atomic<bool> playing { false };
    std::atomic<std::int64_t> stepPosition { -1 };  // step of the playing pattern, -1 when stopped
    std::atomic<int> playingSlotShown { 0 };
    std::atomic<int> chainPositionShown { -1 };
    std::array<std::atomic<int>, numSounds> hitCounts {};
    std::atomic<float> peakLeft { 0.0f }, peakRight { 0.0f };  // raised here, reset by the editor
    std::atomic<float> hostTempo { 0.0f };          // 0 when the host gives none
    std::atomic<float> pumpShown { 0.0f };
    std::atomic<bool> fillActive { false }, breakActive { false };
};
} // namespace zb
