/*
 * Replaces malloc, calloc and realloc with versions that add one to a shared counter and then
 * forward to glibc's allocator under its internal names. allocationCount reads that counter, so a
 * caller takes it before and after some work and subtracts.
 */
#include "allocation_counter.h"

#include <atomic>
#include <cstddef>

// glibc's own allocator under its internal names, which the replacements forward to.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* pointer, std::size_t size);

namespace {
// Process-wide and never reset. Relaxed increments keep the total exact without ordering any other
// memory.
std::atomic<unsigned long> g_allocations{0};
}

extern "C" void* malloc(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t count, std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* pointer, std::size_t size) {
    // Each realloc call counts once, whether it grows, shrinks or moves the block.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}

namespace zt7310::bench {

unsigned long allocationCount() { return g_allocations.load(std::memory_order_relaxed); }

}  // namespace zt7310::bench
