#pragma once
// Replaces the global operator new of the benchmark binary that includes it (once, in one
// file) with one that counts every heap allocation in Allocations.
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
