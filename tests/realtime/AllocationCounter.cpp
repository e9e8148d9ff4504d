/*
 * Replaces the C allocation functions, pthread_mutex_lock and the operator new and delete forms
 * for the whole test program, so that allocations and mutex locks made by one thread between
 * rt::startCounting and rt::stopCounting are counted. Each counting entry point calls
 * noteAllocation and then forwards to glibc's __libc_ functions, so the replacements never call
 * themselves. The switch and both counters are thread_local: only the thread that started counting
 * is counted, while other threads allocate uncounted. stopCounting must run on the same thread
 * that called startCounting to read its counts.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>
#include <dlfcn.h>
#include <pthread.h>

// glibc's own entry points, called directly so the replacements below can forward to the real
// allocator without going through themselves again.
extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_calloc (std::size_t, std::size_t);
extern "C" void* __libc_realloc (void*, std::size_t);
extern "C" void* __libc_memalign (std::size_t, std::size_t);
extern "C" void __libc_free (void*);

namespace
{
// Per-thread state: turning counting on in the audio thread leaves every other thread's
// allocations uncounted.
thread_local bool counting = false;
thread_local std::size_t allocations = 0;
thread_local std::size_t lockWaits = 0;

inline void noteAllocation() noexcept
{
    if (counting)
    {
        ++allocations;
        // For finding the culprit in a debugger: RT_ABORT_ON_ALLOCATION=1 stops at the first one.
        static const bool abortOnAllocation = std::getenv ("RT_ABORT_ON_ALLOCATION") != nullptr;
        if (abortOnAllocation)
            std::abort();
    }
}
} // namespace

namespace rt
{
void startCounting() noexcept
{
    // Both counts restart at zero, so a start and stop pair reports only what happened between the
    // two calls.
    allocations = 0;
    lockWaits = 0;
    counting = true;
}

Counts stopCounting() noexcept
{
    counting = false;
    return { allocations, lockWaits };
}
} // namespace rt

extern "C" void* malloc (std::size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

extern "C" void* calloc (std::size_t n, std::size_t size)
{
    noteAllocation();
    return __libc_calloc (n, size);
}

extern "C" void* realloc (void* p, std::size_t size)
{
    noteAllocation();
    return __libc_realloc (p, size);
}

// Frees are forwarded without counting, so releasing memory never shows up as an allocation.
extern "C" void free (void* p) { __libc_free (p); }

extern "C" int posix_memalign (void** out, std::size_t alignment, std::size_t size)
{
    noteAllocation();
    *out = __libc_memalign (alignment, size);
    return *out != nullptr ? 0 : 12;
}

extern "C" void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

// Every call made while counting is counted, whether or not the mutex was already free; the real
// function is looked up once through RTLD_NEXT, the next definition after this one.
extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    using Lock = int (*) (pthread_mutex_t*);
    static const auto real = reinterpret_cast<Lock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    if (counting)
        ++lockWaits;
    return real (mutex);
}

void* operator new (std::size_t size)
{
    // A zero-byte request becomes one byte so a usable non-null pointer comes back; malloc here is
    // the counting replacement, so each new is counted exactly once.
    if (auto* p = malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size) { return operator new (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return malloc (size == 0 ? 1 : size); }
void operator delete (void* p) noexcept { free (p); }
void operator delete[] (void* p) noexcept { free (p); }
void operator delete (void* p, std::size_t) noexcept { free (p); }
void operator delete[] (void* p, std::size_t) noexcept { free (p); }

void* operator new (std::size_t size, std::align_val_t alignment)
{
    void* p = nullptr;
    // Aligned new goes through the replaced posix_memalign, which does the counting.
    if (posix_memalign (&p, (std::size_t) alignment, size == 0 ? 1 : size) == 0)
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size, std::align_val_t alignment) { return operator new (size, alignment); }
void operator delete (void* p, std::align_val_t) noexcept { free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { free (p); }
