#pragma once
// Counts every allocation of the test program that includes this header.
// It replaces the global operators, so exactly one source file of a test
// program may include it.

#include <atomic>
#include <cstdlib>
#include <new>

namespace test_support {

inline std::atomic<unsigned long> allocations{0};

inline void* counted_allocation(std::size_t size) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}

}  // namespace test_support

// Every plain form is replaced, so that each allocation is counted and
// freed by its own kind; the aligned forms stay the library's, in pairs.
void* operator new(std::size_t size) {
    if (void* p = test_support::counted_allocation(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = test_support::counted_allocation(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::nothrow_t const&) noexcept { return test_support::counted_allocation(size); }
void* operator new[](std::size_t size, std::nothrow_t const&) noexcept {
    return test_support::counted_allocation(size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::nothrow_t const&) noexcept { std::free(p); }
void operator delete[](void* p, std::nothrow_t const&) noexcept { std::free(p); }
