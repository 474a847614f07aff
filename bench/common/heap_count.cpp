/*
 * Counts heap allocations for benchmarks by replacing the global operator new and by hooking
 * Bullet's allocator. The two counters do not overlap, since Bullet's hook calls malloc directly.
 * Both only grow, so a caller measures a stretch of code by subtracting two readings.
 */
#include "bench/common/heap_count.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> g_heap{0};
std::atomic<long long> g_bullet{0};

// A size of 0 becomes 1 because malloc(0) may return null. Unlike operator new, this passes a null
// from malloc on to Bullet.
void* BulletAlloc(size_t size) {
    ++g_bullet;
    return std::malloc(size ? size : 1);
}
void BulletFree(void* p) {
    std::free(p);
}
}  // namespace

namespace bench {
long long HeapAllocations() {
    return g_heap.load(std::memory_order_relaxed);
}
long long BulletAllocations() {
    return g_bullet.load(std::memory_order_relaxed);
}
// Bullet's count stays at 0 until this has run.
void CountBulletAllocations() {
    btAlignedAllocSetCustom(BulletAlloc, BulletFree);
}
}  // namespace bench

// The replacements below pair malloc with free, which the compiler cannot see through.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(size_t size) {
    g_heap.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    // Forwards to the single-object form, which does the counting; adding here too would count
    // arrays twice.
    return operator new(size);
}
void* operator new(size_t size, std::align_val_t align) {
    g_heap.fetch_add(1, std::memory_order_relaxed);
    const size_t a = size_t(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size, std::align_val_t align) {
    return operator new(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
    std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
