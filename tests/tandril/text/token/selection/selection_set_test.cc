/*
 * Checks SelectionSet by running its operations on small sets written out by hand and comparing
 * the resulting ends, in storage order, with the expected ones. Starting sets mostly come from
 * stored(), which goes through push_back and so merges nothing, while add(), the constructors and
 * the two readers do merge. Equality ignores xpos and the change counter, so both are asserted
 * separately where an operation affects them. Later tests move sets through insertions, erasures
 * and edit lists, then through the value form, which drops xpos, and the binary form, which keeps
 * it.
 */
#include "tandril/text/token/selection/selection_set.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/binary_stream.h"
#include "core/json_reader.h"
#include "core/json_writer.h"
#include "core/value.h"
#include "tandril/text/token/selection/batched_edit_list.h"
#include "tandril/text/token/selection/check_selection_set.h"
#include "tests/tandril/text/token/selection/selection_test_helpers.h"

namespace {

using R = SelectionRegion;
using selection_test::ends;
using selection_test::ends_of;
using selection_test::parsed;
using selection_test::stored;

// push_back trusts its caller, so it can build each kind of disorder the
// checker must name: the first pair out of the merged order.
TEST(selection_set, the_order_checker_names_the_first_pair_out_of_order) {
    struct row {
        std::vector<R> regions;
        std::string problem;
    };
    // An empty problem means the order holds. Two non-empty regions may share an end, as (0, 2)
    // and (2, 4) do, but a caret may not sit on a neighbour's end, so (0, 2) then (2, 2) is
    // reported. Order goes by the lower end, which is why (9, 7) may follow (6, 6) but (4, 8) may
    // not follow (5, 2).
    row const rows[] = {
        {{}, ""},
        {{R(0, 2), R(2, 4), R(6, 6), R(9, 7)}, ""},
        {{R(0, 2), R(2, 2)}, "region 0 (0, 2) then (2, 2)"},
        {{R(3, 3), R(3, 5)}, "region 0 (3, 3) then (3, 5)"},
        {{R(1, 1), R(1, 1)}, "region 0 (1, 1) then (1, 1)"},
        {{R(0, 1), R(5, 2), R(4, 8)}, "region 1 (5, 2) then (4, 8)"},
        {{R(0, 1), R(9, 9), R(4, 4), R(2, 2)}, "region 1 (9, 9) then (4, 4)"},
    };
    for (row const& r : rows) {
        SelectionSet set;
        for (R const& region : r.regions) set.push_back(region);
        EXPECT_EQ(check_selection_set(set), r.problem);
    }
    SelectionSet set;
    for (R const& region : rows[6].regions) set.push_back(region);
    // The two indices bound a half-open range, and the reported index still counts from the start
    // of the set. Range 2 to 4 compares only (4, 4) with (2, 2). Range 0 to 2 stops before the
    // pair (9, 9), (4, 4), so it finds nothing.
    EXPECT_EQ(check_selection_order(set, 2, 4), "region 2 (4, 4) then (2, 2)");
    EXPECT_EQ(check_selection_order(set, 0, 2), "");
}

TEST(selection_set, add_examples) {
    struct row {
        ends before;
        R region;
        ends after;
    };
    // The result spans the new region and the regions it merges with, and the new one decides the
    // direction. Adding (6, 4) to {0, 5} and {5, 10} overlaps both, giving the span 0 to 10; since
    // 6 > 4 it is stored as {10, 0}.
    row const rows[] = {
        // Touching non-empty regions stay apart.
        {{{0, 5}}, R(5, 10), {{0, 5}, {5, 10}}},
        {{{5, 10}}, R(0, 5), {{0, 5}, {5, 10}}},
        // A caret at a region's end or begin, or inside, is absorbed.
        {{{0, 5}}, R(5, 5), {{0, 5}}},
        {{{3, 8}}, R(3, 3), {{3, 8}}},
        {{{3, 8}}, R(6, 6), {{3, 8}}},
        // A region touching a caret swallows it.
        {{{5, 5}}, R(0, 5), {{0, 5}}},
        {{{5, 5}}, R(5, 9), {{5, 9}}},
        // Overlaps merge in the new region's orientation.
        {{{0, 5}, {5, 10}}, R(6, 4), {{10, 0}}},
        {{{0, 5}, {5, 10}}, R(4, 6), {{0, 10}}},
        // A caret between two touching regions joins them.
        {{{0, 5}, {5, 10}}, R(5, 5), {{0, 10}}},
        // The merged region is the old one, in the caret's (forward) orientation.
        {{{8, 2}}, R(4, 4), {{2, 8}}},
        // Swallowing several at once; regions apart from it stay.
        {{{0, 1}, {2, 3}, {4, 5}, {9, 12}}, R(2, 7), {{0, 1}, {2, 7}, {9, 12}}},
        {{{0, 1}, {20, 30}}, R(10, 12), {{0, 1}, {10, 12}, {20, 30}}},
        {{{4, 4}}, R(4, 4), {{4, 4}}},
        {{{4, 4}}, R(5, 5), {{4, 4}, {5, 5}}},
        {{{4, 4}}, R(3, 3), {{3, 3}, {4, 4}}},
        {{}, R(7, 2), {{7, 2}}},
    };
    for (row const& r : rows) {
        SelectionSet set = stored(r.before);
        int32_t const counter = set.change_counter();
        set.add(r.region);
        EXPECT_EQ(ends_of(set), r.after);
        // One add() counts as one change however many regions it swallows, and also when the set
        // ends up as it was, as when (4, 4) is added to {4, 4}.
        EXPECT_EQ(set.change_counter(), counter + 1);
    }
}

// xpos follows the same rule as orientation: the region added last wins, even when it brings no
// xpos of its own.
TEST(selection_set, merged_region_takes_the_new_xpos) {
    SelectionSet set;
    set.add(R(0, 5, 3.0));
    set.add(R(4, 8, 12.0));
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].xpos, 12.0);
    // R(7, 9) is built without an xpos and so carries -1.0. It overlaps the merged 0 to 8, and
    // that -1.0 replaces the 12.0 instead of leaving the older value in place.
    set.add(R(7, 9));
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].xpos, -1.0);
    // A region appended without merging keeps its own.
    set.add(R(20, 21, 5.0));
    EXPECT_EQ(set[1].xpos, 5.0);
}

// Construction from several regions has to behave like repeated add() calls, so unordered and
// overlapping input is fine here, unlike with push_back.
TEST(selection_set, constructors_add_each_region) {
    std::vector<R> const regions = {R(5, 10), R(0, 6), R(20, 20)};
    SelectionSet const from_vector(regions);
    SelectionSet const from_pointer(regions.data(), regions.size());
    // (0, 6) overlaps (5, 10), so they become {0, 10}; the caret at 20 lies apart and stays.
    EXPECT_EQ(ends_of(from_vector), (ends{{0, 10}, {20, 20}}));
    EXPECT_EQ(from_vector, from_pointer);
    // The counter records the three additions, not the two regions that remain.
    EXPECT_EQ(from_vector.change_counter(), 3);
    SelectionSet const single(R(4, 1));
    EXPECT_EQ(ends_of(single), (ends{{4, 1}}));
    EXPECT_EQ(single.change_counter(), 1);
    SelectionSet all;
    all.add_all(regions);
    EXPECT_EQ(all, from_vector);
}

TEST(selection_set, equality_counts_orientation_not_xpos_or_counter) {
    SelectionSet x = stored({{0, 3}, {5, 9}});
    SelectionSet y;
    // The second add of (5, 9) merges into the identical region, so y holds the same two regions
    // as x but has counted three changes against two. The 4.0 given here must not affect the
    // comparison either.
    y.add(R(0, 3, 4.0));
    y.add(R(5, 9));
    y.add(R(5, 9));
    EXPECT_NE(x.change_counter(), y.change_counter());
    EXPECT_EQ(x, y);
    EXPECT_NE(x, stored({{0, 3}, {9, 5}}));
    EXPECT_NE(x, stored({{0, 3}}));
    // Copying carries the counter along with the regions; a copy doesn't start counting from zero.
    SelectionSet const copy = y;
    EXPECT_EQ(copy.change_counter(), y.change_counter());
}

// Walks one set through a chain of modifications, with c following the counter. Each step depends
// on the regions the previous one left, so the steps can't be reordered on their own.
TEST(selection_set, plain_modifications_and_the_counter) {
    SelectionSet set = stored({{0, 1}, {3, 3}, {5, 8}, {9, 9}});
    int32_t c = set.change_counter();
    set.replace_at(1, R(2, 4));
    EXPECT_EQ(ends_of(set), (ends{{0, 1}, {2, 4}, {5, 8}, {9, 9}}));
    EXPECT_EQ(set.change_counter(), ++c);
    set.erase(set.begin() + 2);
    EXPECT_EQ(ends_of(set), (ends{{0, 1}, {2, 4}, {9, 9}}));
    EXPECT_EQ(set.change_counter(), ++c);
    set.erase_empty();
    EXPECT_EQ(ends_of(set), (ends{{0, 1}, {2, 4}}));
    EXPECT_EQ(set.change_counter(), ++c);
    set.push_back(R(7, 6));
    set.erase(set.begin(), set.begin() + 2);
    EXPECT_EQ(ends_of(set), (ends{{7, 6}}));
    // The push_back and the range erase count one each, although the erase removes two regions.
    EXPECT_EQ(set.change_counter(), c + 2);
    // Reserving capacity changes no region and must leave the counter alone.
    set.reserve(100);
    EXPECT_EQ(set.change_counter(), c + 2);
}

TEST(selection_set, subtract_examples) {
    struct row {
        ends before;
        // split only matters when the cut lies strictly inside a region, and caret_after only when
        // a region is swallowed whole.
        R cut;
        bool split, caret_after;
        ends after;
    };
    // The two halves of a split come out forward even if the region was reversed: {10, 0} cut by 3
    // to 4 gives {0, 3} and {4, 10}. A region trimmed on one side keeps its direction, so {6, 0}
    // cut from 4 becomes {4, 0}. Several swallowed regions leave a single caret, and none where it
    // would land on the begin of the next region.
    row const rows[] = {
        // Strictly inside: left whole unless split.
        {{{0, 10}}, R(3, 4), false, false, {{0, 10}}},
        {{{0, 10}}, R(3, 4), true, false, {{0, 3}, {4, 10}}},
        {{{10, 0}}, R(3, 4), true, false, {{0, 3}, {4, 10}}},
        // Wholly inside the cut: removed, or replaced by a caret at its end.
        {{{2, 3}}, R(0, 10), false, true, {{10, 10}}},
        {{{2, 3}}, R(0, 10), false, false, {}},
        {{{2, 3}, {4, 6}}, R(0, 10), false, true, {{10, 10}}},
        // No caret when a region starts at the cut's end.
        {{{2, 3}, {10, 12}}, R(0, 10), false, true, {{10, 12}}},
        {{{2, 3}, {11, 12}}, R(0, 10), false, true, {{10, 10}, {11, 12}}},
        // Carets at the cut's ends are inside it.
        {{{0, 0}, {5, 5}}, R(0, 5), false, false, {}},
        // Partial overlaps keep the part outside, in their own orientation.
        {{{0, 6}, {8, 14}}, R(4, 10), false, false, {{0, 4}, {10, 14}}},
        {{{6, 0}, {14, 8}}, R(4, 10), false, false, {{4, 0}, {14, 10}}},
        {{{4, 9}}, R(4, 6), false, false, {{6, 9}}},
        {{{9, 4}}, R(4, 6), false, false, {{9, 6}}},
        {{{1, 6}}, R(4, 6), false, false, {{1, 4}}},
        // Regions that only touch stay.
        {{{0, 4}, {6, 9}}, R(4, 6), false, false, {{0, 4}, {6, 9}}},
        {{}, R(0, 5), true, true, {}},
    };
    for (row const& r : rows) {
        // Names the starting set in a failure message; the set is printed through the PrintTo
        // overload in the test helpers.
        SCOPED_TRACE(::testing::PrintToString(stored(r.before)));
        SelectionSet set = stored(r.before);
        int32_t const counter = set.change_counter();
        set.subtract(r.cut, r.split, r.caret_after);
        EXPECT_EQ(ends_of(set), r.after);
        // Only a rise is required, not an exact step. It is required even when no region changes,
        // as with an empty set or a cut that merely touches its neighbours.
        EXPECT_GT(set.change_counter(), counter);
    }
}

TEST(selection_set, subtract_clears_xpos_of_cut_and_touching_regions) {
    SelectionSet set = stored({});
    // push_back is used directly because stored() takes only pairs of ends and can't set an xpos.
    set.push_back(R(0, 4, 1.0));
    set.push_back(R(5, 9, 2.0));
    set.push_back(R(12, 15, 3.0));
    set.push_back(R(20, 22, 4.0));
    set.subtract(R(4, 12), false, false);
    EXPECT_EQ(ends_of(set), (ends{{0, 4}, {12, 15}, {20, 22}}));
    // The cut 4 to 12 removes {5, 9} and only meets the ends of {0, 4} and {12, 15}. Those two
    // keep their ends but lose their xpos, while {20, 22}, which the cut doesn't reach, keeps 4.0.
    EXPECT_EQ(set[0].xpos, -1.0);
    EXPECT_EQ(set[1].xpos, -1.0);
    EXPECT_EQ(set[2].xpos, 4.0);
}

TEST(selection_set, clamp_moves_ends_and_drops_repeats) {
    SelectionSet set = stored({{-5, -2}, {-1, 0}, {3, 30}, {40, 50}, {60, 70}});
    int32_t const counter = set.change_counter();
    set.clamp(0, 20);
    // The ends become {0, 0}, {0, 0}, {3, 20}, {20, 20}, {20, 20}, and equal neighbours collapse
    // into one. Nothing is merged beyond that: the caret at 20 stays next to {3, 20}, where add()
    // would absorb it.
    EXPECT_EQ(ends_of(set), (ends{{0, 0}, {3, 20}, {20, 20}}));
    // This single call moves the counter by two, so a difference in the counter can't be read as a
    // number of calls.
    EXPECT_EQ(set.change_counter(), counter + 2);
}

// A region is contained when one stored region covers it completely, ends included and direction
// ignored. (18, 16) lies within {20, 15}, whereas (3, 5) begins in one region and ends in another
// and so fails.
TEST(selection_set, containment_queries) {
    SelectionSet const set = stored({{0, 3}, {5, 9}, {12, 12}, {20, 15}});
    EXPECT_TRUE(set.contains(R(5, 9)));
    EXPECT_TRUE(set.contains(R(9, 9)));
    EXPECT_TRUE(set.contains(R(12, 12)));
    EXPECT_TRUE(set.contains(R(18, 16)));
    EXPECT_FALSE(set.contains(R(3, 5)));
    EXPECT_FALSE(set.contains(R(4, 4)));
    EXPECT_FALSE(set.contains(R(14, 16)));
    EXPECT_FALSE(set.contains(R(21, 21)));
    EXPECT_FALSE(SelectionSet().contains(R(0, 0)));

    EXPECT_TRUE(set.contains_all({}));
    // Several queries may fall in the same stored region, as (0, 1) and (2, 3) both do in {0, 3}.
    // An empty list is contained in any set, even an empty one.
    EXPECT_TRUE(set.contains_all({R(0, 1), R(2, 3), R(6, 7), R(12, 12), R(20, 20)}));
    EXPECT_FALSE(set.contains_all({R(0, 1), R(10, 11)}));
    EXPECT_FALSE(SelectionSet().contains_all({R(0, 0)}));
    EXPECT_TRUE(SelectionSet().contains_all({}));
}

// Sharing a single position is enough to touch. (3, 4) meets {0, 3} at 3 and (4, 5) meets {5, 9}
// at 5, but the caret at 4 lies between them and meets neither.
TEST(selection_set, touching_queries) {
    SelectionSet const set = stored({{0, 3}, {5, 9}, {12, 12}, {20, 15}});
    EXPECT_TRUE(set.touches(R(3, 4)));
    EXPECT_TRUE(set.touches(R(4, 5)));
    EXPECT_FALSE(set.touches(R(4, 4)));
    EXPECT_TRUE(set.touches(R(12, 12)));
    EXPECT_TRUE(set.touches(R(10, 13)));
    EXPECT_FALSE(set.touches(R(10, 11)));
    EXPECT_TRUE(set.touches(R(21, 20)));
    EXPECT_FALSE(set.touches(R(21, 30)));
    EXPECT_FALSE(SelectionSet().touches(R(0, 0)));

    SelectionSet const other = stored({{3, 4}, {4, 4}, {10, 11}, {11, 12}, {16, 17}, {25, 30}, {40, 41}});
    std::vector<bool> bits;
    EXPECT_EQ(set.count_touching(other, &bits), 3u);
    // One bit for each region of other, in its order. (3, 4) meets {0, 3}, (11, 12) meets the
    // caret at 12 and (16, 17) lies within {20, 15}, which makes the count of 3.
    EXPECT_EQ(bits, (std::vector<bool>{true, false, false, true, true, false, false}));
    EXPECT_EQ(set.count_touching(other), 3u);
    EXPECT_EQ(SelectionSet().count_touching(other, &bits), 0u);
    // bits still holds the previous answer here, so the call has to overwrite old contents and
    // size the vector by other, even when the queried set is empty.
    EXPECT_EQ(bits, std::vector<bool>(other.size(), false));
}

TEST(selection_set, bounds) {
    SelectionSet set = stored({{0, 3}, {5, 9}, {12, 12}, {20, 15}});
    SelectionSet const& view = set;
    struct row {
        int64_t p;
        long lower, upper;
    };
    // lower_bound finds the first region whose lower end is at or after p, upper_bound the first
    // whose higher end is after p. At 12 the caret is found by the first and passed by the second.
    // Inside a region the results cross: 19 lies within {20, 15}, so lower gives 4 and upper 3,
    // and the two must not be used as an iterator range.
    row const rows[] = {{-1, 0, 0}, {0, 0, 0}, {1, 1, 0}, {3, 1, 1}, {5, 1, 1}, {9, 2, 2},
                        {12, 2, 3}, {13, 3, 3}, {15, 3, 3}, {19, 4, 3}, {20, 4, 4}};
    for (row const& r : rows) {
        EXPECT_EQ(view.lower_bound(r.p) - view.begin(), r.lower) << r.p;
        EXPECT_EQ(view.upper_bound(r.p) - view.begin(), r.upper) << r.p;
    }
    int32_t const counter = set.change_counter();
    auto it = set.lower_bound(5);
    it->xpos = 3.0;
    // On a non-const set either bound returns an iterator that can write to regions, and the call
    // itself moves the counter by two, whether or not anything is written. Lookups through the
    // const view below leave it unchanged, so read-only code should go through a const reference.
    EXPECT_EQ(set.change_counter(), counter + 2);
    set.upper_bound(5);
    EXPECT_EQ(set.change_counter(), counter + 4);
    EXPECT_EQ(view.lower_bound(5), view.begin() + 1);
    EXPECT_EQ(set.change_counter(), counter + 4);
}

TEST(selection_set, shift_for_insert_examples) {
    struct row {
        ends before;
        int64_t pos, length;
        bool stay;
        ends after;
    };
    // At the insertion point a region's begin moves and its end does not, so text typed against
    // either side stays outside: {5, 9} with 3 characters at 5 becomes {8, 12}, and at 9 it stays.
    // The stay flag holds back carets only. Text strictly inside stretches the region, so {9, 5}
    // with 3 at 7 becomes {12, 5}.
    row const rows[] = {
        {{{5, 5}}, 5, 3, false, {{8, 8}}},
        {{{5, 5}}, 5, 3, true, {{5, 5}}},
        {{{5, 9}}, 9, 3, false, {{5, 9}}},
        {{{5, 9}}, 5, 3, false, {{8, 12}}},
        {{{5, 9}}, 5, 3, true, {{8, 12}}},
        {{{9, 5}}, 7, 3, false, {{12, 5}}},
        {{{0, 2}, {4, 4}, {6, 8}}, 4, 1, false, {{0, 2}, {5, 5}, {7, 9}}},
        {{{0, 2}, {4, 4}, {6, 8}}, 4, 1, true, {{0, 2}, {4, 4}, {7, 9}}},
    };
    for (row const& r : rows) {
        SelectionSet set = stored(r.before);
        int32_t const counter = set.change_counter();
        set.shift_for_insert(r.pos, r.length, r.stay, false);
        EXPECT_EQ(ends_of(set), r.after);
        // Unlike the modifications above, shifting for an insertion leaves the counter where it
        // was.
        EXPECT_EQ(set.change_counter(), counter);
    }
}

TEST(selection_set, shift_for_insert_after_the_last_region_leaves_xpos) {
    SelectionSet set;
    set.add(R(2, 4, 7.0));
    // The last argument asks for xpos to be reset, but position 5 lies past the last end, 4, so
    // nothing is visited and 7.0 survives.
    set.shift_for_insert(5, 3, false, true);
    EXPECT_EQ(ends_of(set), (ends{{2, 4}}));
    EXPECT_EQ(set[0].xpos, 7.0);
    // At the last region's end the regions are visited, so xpos is reset.
    set.shift_for_insert(4, 3, false, true);
    EXPECT_EQ(ends_of(set), (ends{{2, 4}}));
    EXPECT_EQ(set[0].xpos, -1.0);
}

TEST(selection_set, shift_for_erase_examples) {
    SelectionSet set = stored({{0, 3}, {4, 6}, {7, 10}});
    // The erased range may be given reversed: (8, 2) removes the six characters from 2 to 8. Ends
    // inside fall to 2 and later ends drop by 6, so {7, 10} becomes {2, 4}. The collapsed caret
    // {2, 2} stays between its neighbours and isn't absorbed.
    set.shift_for_erase(R(8, 2), false);
    EXPECT_EQ(ends_of(set), (ends{{0, 2}, {2, 2}, {2, 4}}));

    SelectionSet carets = stored({{1, 1}, {3, 3}, {5, 5}, {9, 9}});
    carets.shift_for_erase(R(2, 6), false);
    // The carets at 3 and 5 both fall to 2, and only one of them is kept; 9 drops by 4 to 5.
    EXPECT_EQ(ends_of(carets), (ends{{1, 1}, {2, 2}, {5, 5}}));

    SelectionSet reversed = stored({{12, 4}});
    reversed.shift_for_erase(R(2, 6), false);
    EXPECT_EQ(ends_of(reversed), (ends{{8, 2}}));
}

TEST(selection_set, shift_for_erase_xpos) {
    SelectionSet set;
    set.push_back(R(1, 1, 3.0));
    set.push_back(R(3, 3, 4.0));
    set.push_back(R(8, 9, 5.0));
    // Copied before either erase, so both runs start from the same regions and differ only in the
    // xpos flag.
    SelectionSet kept = set;
    kept.shift_for_erase(R(1, 3), false);
    ASSERT_EQ(ends_of(kept), (ends{{1, 1}, {6, 7}}));
    // The caret at 3 collapses onto the one at 1. The earlier of the two is kept, so its 3.0
    // remains and the 4.0 goes.
    EXPECT_EQ(kept[0].xpos, 3.0);
    EXPECT_EQ(kept[1].xpos, 5.0);
    set.shift_for_erase(R(1, 3), true);
    EXPECT_EQ(set[0].xpos, -1.0);
    EXPECT_EQ(set[1].xpos, -1.0);
}

TEST(selection_set, apply_changes_examples) {
    // Typing "ab" at three carets, from the last to the first.
    SelectionSet carets = stored({{2, 2}, {5, 5}, {9, 9}});
    batched_edit_list typed;
    for (int64_t p : {9, 5, 2}) typed.add(p, 2, false);
    carets.apply_changes(typed, std::nullopt, false);
    // Each caret moves by its own insertion and by those made in front of it: 2 becomes 4, 5
    // becomes 5 + 2 + 2 = 9 and 9 becomes 9 + 6 = 15. With nullopt the flag stored with each edit
    // decides.
    EXPECT_EQ(ends_of(carets), (ends{{4, 4}, {9, 9}, {15, 15}}));

    // The same with the stay flag forced on: the carets stay in front.
    SelectionSet stays = stored({{2, 2}, {5, 5}, {9, 9}});
    stays.apply_changes(typed, true, false);
    EXPECT_EQ(ends_of(stays), (ends{{2, 2}, {7, 7}, {13, 13}}));

    // Deleting each selection's text collapses it and moves the rest.
    SelectionSet selections = stored({{1, 3}, {6, 4}, {8, 12}});
    batched_edit_list deleted;
    deleted.add(8, -4, false);
    deleted.add(4, -2, false);
    deleted.add(1, -2, false);
    selections.apply_changes(deleted, std::nullopt, false);
    // {6, 4} first collapses to 4 and then loses the two characters erased at 1, ending at 2. {8,
    // 12} collapses to 8 and loses 2 + 2, ending at 4.
    EXPECT_EQ(ends_of(selections), (ends{{1, 1}, {2, 2}, {4, 4}}));
}

// Places that take several edits, and an erasure that ends where the next
// place begins, land where the edits made one by one put them.
TEST(selection_set, apply_changes_with_shared_places) {
    // Three insertions at a caret: after the first it is past the point, so
    // the stay flag of the second no longer holds it.
    SelectionSet caret = stored({{4, 4}});
    batched_edit_list three;
    three.add(4, 5, false);
    three.add(4, 3, true);
    three.add(4, 3, false);
    caret.apply_changes(three, std::nullopt, false);
    // The first insertion takes the caret from 4 to 9. The other two are then in front of it and
    // push it to 12 and 15.
    EXPECT_EQ(ends_of(caret), (ends{{15, 15}}));

    // Text inserted inside a region stays inside it when the part of the
    // region in front of it is erased afterwards.
    SelectionSet region = stored({{1, 11}});
    batched_edit_list inside;
    inside.add(3, 4, false);
    inside.add(1, -2, false);
    region.apply_changes(inside, std::nullopt, false);
    // The four characters at 3 stretch {1, 11} to {1, 15}, and erasing two at 1 brings the end
    // back to 13.
    EXPECT_EQ(ends_of(region), (ends{{1, 13}}));

    // Erasing a selection and typing in its place.
    SelectionSet typed_over = stored({{2, 5}, {7, 9}});
    batched_edit_list over;
    // The higher place comes first, so the edits at 7 don't disturb position 2. The second
    // selection collapses to 7 and moves to 8; erasing 3 and inserting 1 at 2 then brings it to 6.
    for (int64_t p : {7, 2}) {
        over.add(p, p == 7 ? -2 : -3, false);
        over.add(p, 1, false);
    }
    typed_over.apply_changes(over, std::nullopt, false);
    EXPECT_EQ(ends_of(typed_over), (ends{{3, 3}, {6, 6}}));
}

TEST(selection_set, value_form) {
    SelectionSet set;
    set.add(R(9, 4, 3.0));
    set.add(R(12, 12));
    EXPECT_EQ(to_value(set), parsed("[[9, 4], [12, 12]]"));
    EXPECT_EQ(to_value(SelectionSet()), parsed("[]"));

    SelectionSet back = stored({{100, 200}});
    int32_t const counter = back.change_counter();
    // Elements that aren't arrays of exactly two entries, here a string and a triple, are skipped
    // without failing the read. What the target held before is replaced.
    ASSERT_TRUE(from_value(parsed("[[9, 4], \"skip\", [1, 2, 3], [12, 12]]"), &back));
    EXPECT_EQ(back, set);
    EXPECT_EQ(back[0].xpos, -1.0);
    EXPECT_GT(back.change_counter(), counter);

    // Out of order, overlapping: merged as add() would.
    ASSERT_TRUE(from_value(parsed("[[10, 20], [0, 5], [4, 12], [30, 30], [30, 30]]"), &back));
    // (4, 12) overlaps both (0, 5) and (10, 20) and so bridges them into {0, 20}; the repeated
    // caret at 30 is kept once.
    EXPECT_EQ(ends_of(back), (ends{{0, 20}, {30, 30}}));
    // Ordered regions may touch; a caret on a neighbour's end is absorbed.
    ASSERT_TRUE(from_value(parsed("[[0, 5], [5, 5], [5, 9], [12, 12]]"), &back));
    EXPECT_EQ(ends_of(back), (ends{{0, 5}, {5, 9}, {12, 12}}));

    SelectionSet untouched = stored({{1, 2}});
    // Neither an object nor a plain number is accepted at the top level, and a refused read must
    // leave the target as it was.
    EXPECT_FALSE(from_value(parsed("{\"a\": [1, 2]}"), &untouched));
    EXPECT_FALSE(from_value(parsed("[1, 2]").as_array()[0], &untouched));
    EXPECT_EQ(ends_of(untouched), (ends{{1, 2}}));
}

// Copies by range, so zero bytes in the stream are kept.
std::string bytes_of(binary_output_stream const& out) { return std::string(out.begin, out.end); }

TEST(selection_set, binary_form_round_trips_with_xpos) {
    SelectionSet set;
    set.add(R(9, 4, 3.5));
    set.add(R(12, 12));
    set.add(R(100, 200, 7.25));
    binary_output_stream out;
    out << set;
    // A 32-bit count followed by 24 bytes for each region: 4 + 3 * 24 = 76 bytes.
    ASSERT_EQ(out.end - out.begin, 4 + 3 * 24);
    // The count is stored with its low byte first. The explicit length is needed because the
    // literal contains zero bytes and would otherwise end after the first byte.
    EXPECT_EQ(bytes_of(out).substr(0, 4), std::string("\x03\x00\x00\x00", 4));

    binary_input_stream in(out.begin, out.end);
    SelectionSet back = stored({{1000, 1001}});
    in >> back;
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(back, set);
    // Equality says nothing about xpos, so it is compared region by region.
    for (size_t i = 0; i < set.size(); ++i) EXPECT_EQ(back[i].xpos, set[i].xpos);
}

TEST(selection_set, binary_input_out_of_order_is_sorted_and_merged) {
    binary_output_stream out;
    // Builds the same layout by hand: the count, then each region. (3, 8) joins (0, 5) into 0 to
    // 8, and the caret at 8 sits on that region's end.
    out << 5u << R(20, 25, 1.0) << R(0, 5, 2.0) << R(3, 8, 3.0) << R(40, 40, 4.0) << R(8, 8, 5.0);
    binary_input_stream in(out.begin, out.end);
    SelectionSet set;
    in >> set;
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(ends_of(set), (ends{{0, 8}, {20, 25}, {40, 40}}));
    // The caret merged last gave the first region its xpos.
    EXPECT_EQ(set[0].xpos, 5.0);
    EXPECT_EQ(set[1].xpos, 1.0);
    EXPECT_EQ(set[2].xpos, 4.0);
}

TEST(selection_set, binary_input_with_a_count_beyond_the_data) {
    binary_output_stream out;
    out << 0xFFFFFFFFu << R(1, 2) << R(4, 6);
    // The count announces over four billion regions, but only 21 of the second region's 24 bytes
    // are present. The reader can't size its storage by the count and has to stop when the data
    // runs out.
    binary_input_stream in(out.begin, out.end - 3);
    SelectionSet set = stored({{50, 60}});
    in >> set;
    EXPECT_FALSE(in.ok());
    // The region read completely is kept, the partial one is dropped, and the earlier {50, 60} is
    // gone although the read failed. Callers must therefore check ok() and not rely on the set
    // being unchanged.
    EXPECT_EQ(ends_of(set), (ends{{1, 2}}));
}

}  // namespace
