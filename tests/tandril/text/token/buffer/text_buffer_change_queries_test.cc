// The buffer's questions about its changes against the reference text, on
// one worked example: "two" replaced by "TWO!" and the line "four" deleted.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tandril/text/token/buffer/text_buffer_fixture.h"

namespace {

using namespace text_buffer_testing;
using regions = std::vector<SelectionRegion>;

// Afterwards the text is "one\nTWO!\nthree\nfive\n": "TWO!" is 4..8 and the
// deletion sits at 15, the start of "five".
struct changed_buffer : buffer_fixture {
    changed_buffer() {
        buffer->insert(0, U"one\ntwo\nthree\nfour\nfive\n", true, true);
        buffer->reset_reference_document();
        SelectionRegion two(4, 7);
        buffer->replace(two, U"TWO!", true);
        SelectionRegion four(15, 20);
        buffer->erase(four);
    }
};

TEST(text_buffer_change_queries, the_example_is_as_described) {
    changed_buffer f;
    ASSERT_EQ(f.text(), U"one\nTWO!\nthree\nfive\n");
    SelectionSet all;
    f.buffer->modified_regions(&all);
    EXPECT_EQ(all.regions(), (regions{{4, 8}, {15, 15}}));
}

TEST(text_buffer_change_queries, modified_regions_within_a_region_are_cut_to_it) {
    changed_buffer f;
    struct within_case {
        SelectionRegion region;
        regions within;
    };
    within_case const cases[] = {
        {{0, 20}, {{4, 8}, {15, 15}}},
        {{5, 6}, {{5, 6}}},
        {{6, 5}, {{5, 6}}},
        // Meeting an insertion only at an end takes none of it.
        {{0, 4}, {}},
        {{8, 12}, {}},
        // A deletion counts at either end.
        {{9, 15}, {{15, 15}}},
        {{15, 18}, {{15, 15}}},
        {{6, 16}, {{6, 8}, {15, 15}}},
        {{16, 20}, {}},
    };
    for (within_case const& c : cases)
        EXPECT_EQ(f.buffer->modified_regions_within(c.region).regions(), c.within) << c.region;
}

TEST(text_buffer_change_queries, lines_hold_a_hunk_when_they_differ) {
    changed_buffer f;
    struct lines_case {
        SelectionRegion lines;
        bool changed;
    };
    lines_case const cases[] = {
        {{0, 3}, false},  {{4, 8}, true},  {{6, 6}, true},  {{9, 14}, false},
        {{15, 19}, true}, {{0, 14}, true}, {{10, 10}, false},
    };
    for (lines_case const& c : cases) EXPECT_EQ(f.buffer->has_hunk_in(c.lines), c.changed) << c.lines;
}

TEST(text_buffer_change_queries, the_hunk_around_a_region_covers_its_changed_lines) {
    changed_buffer f;
    struct hunk_case {
        SelectionRegion region;
        SelectionRegion hunk;
    };
    hunk_case const cases[] = {
        {{5, 5}, {4, 8}},
        {{16, 16}, {15, 15}},
        // No changed line: the region itself.
        {{1, 2}, {1, 2}},
        {{4, 17}, {4, 15}},
    };
    for (hunk_case const& c : cases) EXPECT_EQ(f.buffer->hunk_around(c.region), c.hunk) << c.region;

    // Reverting the pieces of the whole text gives the reference back.
    std::vector<RevertEdit> const pieces = f.buffer->revert_pieces(SelectionSet(SelectionRegion(0, 20)));
    ASSERT_FALSE(pieces.empty());
    for (size_t i = pieces.size(); i-- > 0;) {
        SelectionRegion region = pieces[i].region;
        f.buffer->replace(region, pieces[i].text, true);
    }
    EXPECT_EQ(f.text(), U"one\ntwo\nthree\nfour\nfive\n");
}

TEST(text_buffer_change_queries, a_buffer_without_a_reference_answers_nothing) {
    buffer_fixture f;
    f.buffer->insert(0, U"typed\n", true, true);
    EXPECT_TRUE(f.buffer->modified_regions_within({0, 6}).empty());
    EXPECT_FALSE(f.buffer->has_hunk_in({0, 5}));
    EXPECT_EQ(f.buffer->hunk_around({2, 3}), SelectionRegion(2, 3));
    EXPECT_TRUE(f.buffer->revert_pieces(SelectionSet(SelectionRegion(0, 6))).empty());
}

}  // namespace
