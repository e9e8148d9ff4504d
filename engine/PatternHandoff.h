#pragma once

#include <juce_core/juce_core.h>

#include "engine/core/PatternModel.h"

#include <array>
#include <atomic>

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

// Hands playlists from the message thread to the audio thread. The message thread copies under a
// spin lock and raises a flag; the audio thread, once a block, tries the lock without waiting and
// otherwise keeps playing what it has, trying again in the next block.
class PatternHandoff
{
public:
    // Message thread; may wait for the audio thread's copy to finish.
    void publish (const Playlist& playlist)
    {
        const juce::SpinLock::ScopedLockType hold (lock);
        pending = playlist;
        isPending.store (true, std::memory_order_release);
    }

    // Audio thread; never waits. True when a new playlist was taken.
    bool takeInto (Playlist& playing) noexcept
    {
        if (! isPending.load (std::memory_order_acquire) || ! lock.tryEnter())
            return false;
        playing = pending;
        playing.chainLength = juce::jlimit (0, maxChainLength, playing.chainLength);
        isPending.store (false, std::memory_order_release);
        lock.exit();
        return true;
    }

    juce::SpinLock& lockForTesting() noexcept { return lock; }

private:
    juce::SpinLock lock;
    Playlist pending {};
    std::atomic<bool> isPending { true };
};
} // namespace zb
