/*
 * Checks TrackedPoints, which keeps text positions up to date through edits and lets callers refer
 * to them by id. Points are added in blocks whose members stay together, so storage order follows
 * neither id nor position, and that order matters when text is inserted where several points lie.
 * shift() applies one edit and apply_changes() a whole batched_edit_list; both have to give the
 * same result. The packing of one edit into a batched_edit is tested here as well.
 */
#include "tandril/text/token/selection/tracked_points.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tandril/text/token/selection/batched_edit_list.h"
#include "tests/tandril/text/token/selection/selection_test_helpers.h"

namespace {

using R = SelectionRegion;
using selection_test::ends;
using selection_test::ends_of;

// Positions in storage order, not sorted, so the tests can see where a block was placed.
std::vector<int64_t> positions_of(TrackedPoints const& points) {
    std::vector<int64_t> out;
    for (tracked_point const& p : points.points()) out.push_back(p.position);
    return out;
}

std::vector<uint32_t> ids_of(TrackedPoints const& points) {
    std::vector<uint32_t> out;
    for (tracked_point const& p : points.points()) out.push_back(p.id);
    return out;
}

TEST(tracked_points, add_inserts_a_block_after_the_first_position) {
    TrackedPoints points;
    EXPECT_EQ(points.add({5, 15}), 0u);
    EXPECT_EQ(points.add({10, 20}), 2u);
    // Only a block's first position chooses its place. 10 goes after 5, and 20 comes along with it
    // although it ends up in front of 15.
    EXPECT_EQ(positions_of(points), (std::vector<int64_t>{5, 10, 20, 15}));
    EXPECT_EQ(ids_of(points), (std::vector<uint32_t>{0, 2, 3, 1}));
    EXPECT_EQ(points.next_id(), 4);
    // After the last point at the first position, and in front of everything
    // when none lies at or before it.
    EXPECT_EQ(points.add({5, 1}), 4u);
    EXPECT_EQ(points.add({0}), 6u);
    EXPECT_EQ(positions_of(points), (std::vector<int64_t>{0, 5, 5, 1, 10, 20, 15}));
    EXPECT_EQ(ids_of(points), (std::vector<uint32_t>{6, 0, 4, 5, 2, 3, 1}));
    // An empty block adds nothing and takes no id; the result is simply the next id to be given
    // out.
    EXPECT_EQ(points.add({}), 7u);
    EXPECT_EQ(points.points().size(), 7u);
}

TEST(tracked_points, find_and_the_placeholder) {
    TrackedPoints points;
    points.add({8, 3});
    EXPECT_EQ(points.find(1).position, 3);
    EXPECT_EQ(points.find(0).position, 8);
    // An unknown id gives a placeholder with position -1, so callers that may hold an old id have
    // to check for it.
    tracked_point const& missing = points.find(9);
    EXPECT_EQ(missing.position, -1);
    EXPECT_EQ(missing.id, 0xFFFFFFFFu);
    EXPECT_EQ(missing.sticky, 0);
    // Marking an unknown id changes nothing, the placeholder included.
    points.set_sticky(9, 1);
    EXPECT_EQ(points.find(9).sticky, 0);
}

// Blocks added in front of earlier points move them in storage; find must
// still name each point by its id, as a scan of the stored points does.
TEST(tracked_points, find_follows_points_moved_by_later_blocks) {
    std::mt19937 rng(17);
    TrackedPoints points;
    for (int block = 0; block < 40; ++block) {
        std::vector<int64_t> positions(1 + rng() % 4);
        for (int64_t& p : positions) p = static_cast<int64_t>(rng() % 50);
        points.add(positions);
        // Clearing midway gives out the same ids again, so find() must not answer from places
        // remembered before the clear.
        if (block == 25) points.clear();
        TrackedPoints const copy = points;
        // Runs two ids past the last one given out, so unknown ids are covered too.
        for (uint32_t id = 0; id < static_cast<uint32_t>(points.next_id()) + 2; ++id) {
            // For an id that isn't stored this remains a default point, which therefore has to
            // equal the placeholder find() returns.
            tracked_point scanned{};
            for (tracked_point const& p : points.points())
                if (p.id == id) scanned = p;
            ASSERT_EQ(points.find(id), scanned) << "id " << id << " after block " << block;
            ASSERT_EQ(copy.find(id), scanned) << "id " << id << " in a copy after block " << block;
        }
    }
}

TEST(tracked_points, clear_restarts_the_ids) {
    TrackedPoints points;
    points.add({1, 2, 3});
    points.clear();
    EXPECT_TRUE(points.points().empty());
    EXPECT_EQ(points.next_id(), 0);
    EXPECT_EQ(points.add({4}), 0u);
}

TEST(tracked_points, insertion_at_points_with_a_sticky_one) {
    for (bool stay : {false, true}) {
        TrackedPoints points;
        points.add({7, 7, 7, 2, 9});
        points.set_sticky(1, 1);
        points.shift(7, 3, stay);
        std::vector<int64_t> const expected =
            stay ? std::vector<int64_t>{7, 7, 7, 2, 12} : std::vector<int64_t>{7, 10, 10, 2, 12};
        EXPECT_EQ(positions_of(points), expected) << stay;
    }
    // Without a sticky point all of them stay in front of the text.
    TrackedPoints plain;
    plain.add({4, 4});
    plain.shift(4, 2, false);
    EXPECT_EQ(positions_of(plain), (std::vector<int64_t>{4, 4}));
}

TEST(tracked_points, erasure_collapses_points_inside) {
    TrackedPoints points;
    points.add({9, 10, 11, 12, 13, 14, 20});
    // Erases from 10 to 14: points from 11 to 14 fall to 10, and 20 becomes 16. No point is
    // dropped even when several coincide, since their ids must still resolve.
    points.shift(10, -4, false);
    EXPECT_EQ(positions_of(points), (std::vector<int64_t>{9, 10, 10, 10, 10, 10, 16}));
    // A change of zero leaves the points as they are.
    points.shift(3, 0, false);
    EXPECT_EQ(positions_of(points), (std::vector<int64_t>{9, 10, 10, 10, 10, 10, 16}));
}

TEST(tracked_points, regions_from_id_pairs) {
    TrackedPoints points;
    points.add({2, 6, 4, 9, 12, 12});
    SelectionSet const set = points.regions({{0, 1}, {3, 2}, {4, 5}, {1, 7}});
    // {2,6} and {9,4} overlap and merge in the orientation of the later one;
    // the unknown id 7 gives an end at -1, and that region swallows them too.
    EXPECT_EQ(ends_of(set), (ends{{9, -1}, {12, 12}}));
    EXPECT_EQ(ends_of(points.regions({{0, 1}, {4, 5}})), (ends{{2, 6}, {12, 12}}));
    EXPECT_EQ(ends_of(points.regions({{9, 1}})), (ends{{-1, 6}}));
    EXPECT_TRUE(points.regions({}).empty());
}

TEST(tracked_points, equality) {
    TrackedPoints x, y;
    x.add({1, 2});
    y.add({1, 2});
    EXPECT_EQ(x, y);
    // The sticky mark is part of equality even though the positions are the same.
    y.set_sticky(0, 1);
    EXPECT_NE(x, y);
    x.set_sticky(0, 1);
    EXPECT_EQ(x, y);
    x.shift(0, 1, false);
    EXPECT_NE(x, y);
    TrackedPoints z;
    z.add({1, 2});
    z.clear();
    // Ids start again at 0 after a clear, so nothing tells the object from a new one.
    EXPECT_EQ(z, TrackedPoints());
}

TEST(batched_edit_list, packs_the_change_and_stay_flag_into_one_word) {
    struct row {
        int64_t change;
        bool stay;
        uint64_t word;
    };
    // The top bit holds the stay flag and the lower 63 bits the change in two's complement. -3
    // without the flag is therefore all ones ending in D with the top bit cleared,
    // 0x7FFFFFFFFFFFFFFD. Reading it back has to extend the sign from bit 62, so a change must lie
    // between -2^62 and 2^62 - 1, the limits tried in the last two rows.
    row const rows[] = {
        {3, false, 3},
        {3, true, 0x8000000000000003},
        {-3, false, 0x7FFFFFFFFFFFFFFD},
        {-3, true, 0xFFFFFFFFFFFFFFFD},
        {0, true, 0x8000000000000000},
        {-(int64_t{1} << 62), false, 0x4000000000000000},
        {(int64_t{1} << 62) - 1, true, 0xBFFFFFFFFFFFFFFF},
    };
    for (row const& r : rows) {
        batched_edit_list list;
        list.add(17, r.change, r.stay);
        ASSERT_EQ(list.entries().size(), 1u);
        batched_edit const& e = list.entries()[0];
        EXPECT_EQ(e.position, 17);
        EXPECT_EQ(e.word, r.word) << r.change;
        EXPECT_EQ(e.length_change(), r.change);
        EXPECT_EQ(e.stay(), r.stay);
    }
}

// The edits of one command, made from the last place to the first, applied
// as a list and one by one.
TEST(tracked_points, batched_shifting_equals_shifting_edit_by_edit) {
    std::mt19937_64 rng(31337);
    int const iterations = selection_test::property_iterations(3000);
    for (int iteration = 0; iteration < iterations; ++iteration) {
        int64_t const text_size = 25;
        TrackedPoints start;
        int const blocks = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < blocks; ++i) {
            std::vector<int64_t> block(1 + rng() % 4);
            // Positions within a block are unordered and may repeat, so storage order and position
            // order differ often.
            for (int64_t& p : block) p = static_cast<int64_t>(rng() % (text_size + 1));
            start.add(block);
        }
        // Marks about a third of the points, so sticky and plain points meet at the same position.
        for (int32_t id = 0; id < start.next_id(); ++id)
            if (rng() % 3 == 0) start.set_sticky(static_cast<uint32_t>(id), 1);

        std::vector<int64_t> aims;
        for (tracked_point const& p : start.points()) aims.push_back(p.position);
        std::vector<selection_test::made_edit> const edits = selection_test::random_batch(rng, aims, text_size);
        TrackedPoints stepwise = start;
        for (selection_test::made_edit const& e : edits) stepwise.shift(e.position, e.change, e.stay);
        TrackedPoints batched = start;
        batched.apply_changes(selection_test::as_list(edits));
        // Positions are compared first because their lists read easily in a failure. The
        // comparison of whole objects after it also covers ids and sticky marks.
        ASSERT_EQ(positions_of(batched), positions_of(stepwise)) << iteration;
        EXPECT_EQ(batched, stepwise);
    }
}

}  // namespace
