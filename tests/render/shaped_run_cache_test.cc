/*
 * Checks that the cache hands out separately owned copies keyed by the whole text, and that it
 * limits both text length and entry count. Runs come from make_run, and a successful find is
 * wrapped in owned_glyph_run, since the caller owns what it gets.
 */
#include "render/shaped_run_cache.h"

#include <gtest/gtest.h>

#include <string>

namespace {

owned_glyph_run make_run(uint32_t count, float width) {
    glyph_run* run = allocate_glyph_run(count);
    run->width = width;
    run->height = 13;
    run->count = count;
    // Key, x and cluster differ from glyph to glyph so that a mixed-up copy shows: glyph 2 gets
    // key 42 | 1 << 16, x 14 and cluster 2.
    for (uint32_t i = 0; i < count; ++i) run->glyphs()[i] = {(40 + i) | 1u << 16, 7.0f * i, -1, i};
    return owned_glyph_run(run);
}

TEST(shaped_run_cache_test, finds_a_copy_of_what_was_kept) {
    shaped_run_cache cache;
    EXPECT_EQ(cache.find("abc"), nullptr);
    owned_glyph_run const kept = make_run(3, 21);
    cache.insert("abc", *kept);
    // The temporary run dies with this statement, so the later find must be served from the
    // cache's own copy.
    cache.insert("", *make_run(0, 0));
    owned_glyph_run const found(cache.find("abc"));
    ASSERT_NE(found, nullptr);
    EXPECT_NE(found.get(), kept.get());
    EXPECT_EQ(found->width, 21);
    EXPECT_EQ(found->height, 13);
    ASSERT_EQ(found->count, 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(found->glyphs()[i].key, kept->glyphs()[i].key);
        EXPECT_EQ(found->glyphs()[i].x, kept->glyphs()[i].x);
        EXPECT_EQ(found->glyphs()[i].y, kept->glyphs()[i].y);
        EXPECT_EQ(found->glyphs()[i].cluster, kept->glyphs()[i].cluster);
    }
    EXPECT_EQ(owned_glyph_run(cache.find(""))->count, 0u);
    EXPECT_EQ(cache.find("ab"), nullptr);
    // The text is compared whole, embedded zero bytes included.
    EXPECT_EQ(cache.find(std::string_view("abc\0", 4)), nullptr);
}

TEST(shaped_run_cache_test, stays_within_its_bounds) {
    shaped_run_cache cache;
    std::string const too_long(shaped_run_cache::max_text_bytes + 1, 'a');
    cache.insert(too_long, *make_run(1, 7));
    EXPECT_EQ(cache.find(too_long), nullptr);
    EXPECT_EQ(cache.size(), 0u);
    std::string const longest(shaped_run_cache::max_text_bytes, 'a');
    cache.insert(longest, *make_run(1, 7));
    EXPECT_NE(owned_glyph_run(cache.find(longest)), nullptr);

    // The longest text is already one entry, so counting from 1 fills the cache exactly.
    for (std::size_t i = 1; i < shaped_run_cache::max_entries; ++i) cache.insert(std::to_string(i), *make_run(1, 7));
    EXPECT_EQ(cache.size(), shaped_run_cache::max_entries);
    // One more than fits empties the cache before it is stored, which leaves a size of 1.
    cache.insert("last", *make_run(2, 14));
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.find("1"), nullptr);
    EXPECT_EQ(owned_glyph_run(cache.find("last"))->count, 2u);
}

}  // namespace
