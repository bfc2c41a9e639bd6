/*
 * Fills the cache with one chunk of a view's text, asks for slices inside, across and outside it,
 * and compares each slice given with the text expected at those positions. Clearing comes last and
 * must make a read fail that was held before.
 */
#include "runner/view_text_cache.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The letter follows from the absolute position, so a slice taken at a wrong offset shows: 128
// gives 'Y', 130 gives 'A'.
std::u32string chars(int64_t from, int64_t to) {
    std::u32string text;
    for (int64_t i = from; i < to; ++i) text.push_back(char32_t(U'A' + i % 26));
    return text;
}

struct read_case {
    uint32_t view;
    int64_t begin;
    int64_t end;
    bool held;
};

// A full chunk of 128 characters from 128, and the 22 a view of 150 has.
TEST(view_text_cache, holds_only_reads_that_lie_within_its_chunk) {
    struct {
        int64_t view_length;
        read_case reads[6];
    } const cases[] = {
        {1000,
         {{4, 130, 140, true}, {4, 200, 210, true}, {4, 128, 256, true}, {4, 250, 260, false}, {5, 130, 140, false},
          {4, 127, 130, false}}},
        {150,
         {{4, 140, 150, true}, {4, 140, 160, false}, {4, 149, 150, true}, {4, 150, 150, false}, {4, 128, 128, true},
          {0, 130, 131, false}}},
    };
    for (auto const& c : cases) {
        // For length 150 the chunk ends at 150, so 140-160, inside the first row's chunk, must now
        // be refused. An empty read is held at 128 but not at 150, the chunk's end.
        fill_view_cache(4, 128, chars(128, std::min<int64_t>(256, c.view_length)));
        for (read_case const& r : c.reads) {
            u32substring slice;
            bool const held = cached_view_slice(r.view, r.begin, r.end, &slice);
            EXPECT_EQ(held, r.held) << c.view_length << ": " << r.view << " " << r.begin << "-" << r.end;
            if (held) {
                EXPECT_EQ(std::u32string(slice.begin, slice.end), chars(r.begin, r.end));
            }
        }
    }
    clear_view_cache();
    u32substring slice;
    EXPECT_FALSE(cached_view_slice(4, 130, 140, &slice));
}

}  // namespace
