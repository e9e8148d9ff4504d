#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// Hands a fixed-size value from the message thread to the audio thread without ever making the
// audio thread wait: the message thread copies under a spin lock and raises a flag; the audio
// thread, once a block, tries the lock and otherwise keeps playing what it has, trying again in the
// next block. The value must copy without allocating (plain data, or reference-counted pointers
// whose last reference the message thread keeps).
namespace zb
{
template <typename Value>
class Handoff
{
public:
    explicit Handoff (bool startsPending = false) : isPending (startsPending) {}

    // Message thread; may wait for the audio thread's copy to finish.
    void publish (const Value& value)
    {
        const juce::SpinLock::ScopedLockType hold (lock);
        pending = value;
        isPending.store (true, std::memory_order_release);
    }

    // Audio thread; never waits. True when a new value was taken.
    bool takeInto (Value& playing) noexcept
    {
        if (! isPending.load (std::memory_order_acquire) || ! lock.tryEnter())
            return false;
        playing = pending;
        isPending.store (false, std::memory_order_release);
        lock.exit();
        return true;
    }

    const Value& pendingForTesting() const noexcept { return pending; }
    juce::SpinLock& lockForTesting() noexcept { return lock; }

private:
    juce::SpinLock lock;
    Value pending {};
    std::atomic<bool> isPending;
};
} // namespace zb
