#pragma once

#include <cstddef>

// Counts heap allocations and blocking lock calls made by the calling thread while counting is on.
// The counting hooks replace operator new/delete, malloc and friends, and pthread_mutex_lock for
// the whole test program.
namespace rt
{
struct Counts
{
    std::size_t allocations = 0;
    std::size_t lockWaits = 0;
};

void startCounting() noexcept;
Counts stopCounting() noexcept;
} // namespace rt
