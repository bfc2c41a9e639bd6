/*
 * Numbers objects from one atomic counter, so concurrent callers draw different values.
 */
#include "tandril/text/syntax/next_buffer_id.h"

#include <atomic>

uint32_t next_buffer_id() {
    static std::atomic<uint32_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}
