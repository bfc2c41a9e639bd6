#include "core/allocated_size.h"

#include <malloc.h>

#include <cstdlib>

namespace {

// Under a checking allocator the slack behind a block is not ours to use.
bool exact_sizes() {
    static bool const exact = [] {
        char const* text = std::getenv("MALLOC_CHECK_");
        return text && std::strtol(text, nullptr, 10) > 0;
    }();
    return exact;
}

}  // namespace

unsigned long get_allocated_size(unsigned long requested, void const* block) {
    if (exact_sizes()) return requested;
    return malloc_usable_size(const_cast<void*>(block));
}
