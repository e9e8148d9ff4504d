#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// A measuring aid for a plug-in inside a host: with the environment variable ZUMBREL_BLOCK_TIMES
// naming a file when the processor is made, every processBlock is timed, and when the processor is
// destroyed the file gets one line:
//   blocks N processBlock-median-us M processBlock-mean-us A thread-cpu-per-cycle-us C
// processBlock is wall-clock time from entry to return; the thread's processor time from one entry
// to the next is everything the host's audio thread did in a cycle, the host's own work included.
// Without the variable it costs one test of a pointer per block. Timing runs on the audio thread
// (no lock, no allocation); the file is written on the thread that destroys the processor.
namespace zb
{
class BlockTimer
{
public:
    BlockTimer();
    ~BlockTimer();

    class Scope
    {
    public:
        explicit Scope (BlockTimer& owner) noexcept : timer (owner.enabled ? &owner : nullptr)
        {
            if (timer != nullptr)
                timer->begin();
        }
        ~Scope()
        {
            if (timer != nullptr)
                timer->end();
        }
        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;

    private:
        BlockTimer* timer;
    };

private:
    void begin() noexcept;
    void end() noexcept;
    juce::String summary() const;

    static constexpr double bucketMicros = 0.25;
    bool enabled = false;
    juce::File target;
    std::vector<std::uint32_t> histogram;
    std::uint64_t blocks = 0;
    double sumMicros = 0.0, startNanos = 0.0;
    double lastCpuMicros = -1.0, cycleCpuMicros = 0.0;
    std::uint64_t cycles = 0;
};
} // namespace zb
