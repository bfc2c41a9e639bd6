/*
 * Fills a delta_base_cache with buffers of known size and follows them through its two
 * generations. Inserts count toward the current one until it exceeds 32 MiB; it then becomes the
 * older one, and the next overflow discards it. The cache's own consistency check runs after
 * nearly every insert.
 */
#include "zgit/objects/delta_base_cache.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

SP<zgit::buffer> buffer_of(uint64_t size) {
    SP<zgit::buffer> b = zgit::buffer::make(size);
    b->set_size(size);
    return b;
}

TEST(delta_base_cache, two_generations_of_32_mib) {
    zgit::delta_base_cache cache;
    uint64_t const mib = 1 << 20;
    for (uint64_t i = 0; i < 32; ++i) {
        cache.insert({1, i}, zgit::object_type::blob, buffer_of(mib));
        ASSERT_EQ(zgit::check_delta_base_cache(cache), "");
    }
    EXPECT_EQ(cache.current_bytes(), 32 * mib);
    // Replacing an entry counts only the new buffer.
    cache.insert({1, 0}, zgit::object_type::blob, buffer_of(mib));
    EXPECT_EQ(cache.current_bytes(), 32 * mib);
    // A single byte beyond 32 MiB tips the balance, and the entry that caused it moves along: the
    // older generation holds 32 MiB + 1 and the current one is empty.
    cache.insert({1, 100}, zgit::object_type::tree, buffer_of(1));
    EXPECT_EQ(zgit::check_delta_base_cache(cache), "");
    EXPECT_EQ(cache.current_bytes(), 0u);
    EXPECT_EQ(cache.older_bytes(), 32 * mib + 1);
    ASSERT_NE(cache.find({1, 100}), nullptr);
    EXPECT_EQ(cache.find({1, 100})->type, zgit::object_type::tree);
    EXPECT_EQ(cache.find({2, 100}), nullptr);
    // These are 33 buffers of 1 MiB, enough to overflow a second time.
    for (uint64_t i = 200; i < 233; ++i) {
        cache.insert({1, i}, zgit::object_type::blob, buffer_of(mib));
        ASSERT_EQ(zgit::check_delta_base_cache(cache), "");
    }
    // The second overflow dropped the first generation.
    EXPECT_EQ(cache.find({1, 100}), nullptr);
    EXPECT_NE(cache.find({1, 232}), nullptr);
    EXPECT_NE(cache.find({1, 210}), nullptr);
}

}  // namespace
