#pragma once
// Every operator new of the binary that includes this (in one of its sources only) is counted
// while `counting` is set; the first counted one keeps its stack. A binary of its own, so the
// counts are one test's.
#include <execinfo.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace alloccount {
inline std::atomic<bool> counting{false};
inline std::atomic<long> allocations{0};
inline void* traceBuf[32];
inline int traceDepth = 0;
// When set, what it calls foreign (asked on the allocating thread) is not counted.
inline bool (*foreign)() = nullptr;

inline bool Counts() {
    if (!counting.load(std::memory_order_relaxed)) return false;
    if (!foreign) return true;
    counting = false;
    const bool skip = foreign();
    counting = true;
    return !skip;
}

inline void* Counted(std::size_t n) {
    if (Counts()) {
        if (allocations.fetch_add(1, std::memory_order_relaxed) == 0) {
            counting = false;
            traceDepth = backtrace(traceBuf, 32);
            counting = true;
        }
    }
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
inline void* CountedAligned(std::size_t n, std::align_val_t a) {
    if (Counts()) allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t al = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
    throw std::bad_alloc();
}
}  // namespace alloccount

void* operator new(std::size_t n) { return alloccount::Counted(n); }
void* operator new[](std::size_t n) { return alloccount::Counted(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return alloccount::Counted(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return alloccount::Counted(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t n, std::align_val_t a) { return alloccount::CountedAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return alloccount::CountedAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
