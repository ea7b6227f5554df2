#pragma once
// Counts every heap allocation of the program through the global operator new (include it in
// one source file of a benchmark binary only): Allocations before and after a frame tell how
// many the frame made.
#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long> Allocations{0};

inline void* CountedAllocation(std::size_t size)
{
    ++Allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* operator new(std::size_t size) { return CountedAllocation(size); }
void* operator new[](std::size_t size) { return CountedAllocation(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
