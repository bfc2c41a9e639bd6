/*
 * Checks SnippetFields, which records a snippet's fields as pairs of point ids plus transforms,
 * and never as text positions. Positions live in a separate TrackedPoints object: points.add()
 * hands out the ids, set() files them under a field, and points.regions() turns them back into
 * ends. The link between the two is mark_current(), which makes the current field's points sticky
 * so that text typed at a shared position goes to that field. It has to run again after each move
 * between fields, before the next edit. The last two tests follow fields through edits, one with
 * random batches and one with a worked case.
 */
#include "tandril/text/token/selection/snippet_fields.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tandril/text/token/selection/batched_edit_list.h"
#include "tests/tandril/text/token/selection/selection_test_helpers.h"

namespace {

using selection_test::ends;
using selection_test::ends_of;

// Fills a transform from four consecutive ids: first_id and the next form its first pair, the two
// after that its second. transform(4, ...) thus uses {4, 5} and {6, 7}. The expression is parsed
// anew on each call, so two equal transforms built here don't share one.
snippet_transform transform(uint32_t first_id, std::u32string text, uint32_t regex_flags = 0) {
    return snippet_transform{{first_id, first_id + 1}, {first_id + 2, first_id + 3}, uregex::parse(U"(\\w+)", regex_flags).value(),
                             std::move(text), 0x80};
}

TEST(snippet_fields, a_new_or_cleared_object_holds_one_empty_field) {
    SnippetFields fields;
    ASSERT_EQ(fields.fields().size(), 1u);
    EXPECT_TRUE(fields.fields()[0].regions.empty());
    EXPECT_EQ(fields.current(), 0);
    fields.set(3, {0, 1});
    fields.next_field();
    fields.clear();
    // clear() must undo both the growth to four fields and the move to field 1, because equality
    // compares the current index as well as the fields.
    EXPECT_EQ(fields, SnippetFields());
    EXPECT_EQ(fields.fields().size(), 1u);
}

TEST(snippet_fields, set_and_add_transform_grow_the_fields) {
    SnippetFields fields;
    // Setting a field past the end creates the ones before it empty, so fields 0 and 1 appear
    // here. A second set() on the same field appends another region and doesn't replace the first.
    fields.set(2, {4, 5});
    fields.set(2, {6, 7});
    ASSERT_EQ(fields.fields().size(), 3u);
    EXPECT_EQ(fields.fields()[2].regions, (std::vector<point_id_pair>{{4, 5}, {6, 7}}));
    EXPECT_TRUE(fields.fields()[1].regions.empty());
    fields.add_transform(4, transform(0, U"$1"));
    ASSERT_EQ(fields.fields().size(), 5u);
    ASSERT_EQ(fields.fields()[4].transforms.size(), 1u);
    EXPECT_EQ(fields.fields()[4].transforms[0].text, U"$1");
    // Index 0 already exists, so the region goes there and the count stays at 5.
    fields.set(0, {1, 2});
    EXPECT_EQ(fields.fields().size(), 5u);
}

TEST(snippet_fields, replace_current_puts_the_other_fields_in_its_place) {
    SnippetFields outer;
    // Field i gets the ids {2i, 2i + 1}, so the pairs checked below show which outer field each
    // came from.
    for (uint32_t i = 0; i < 4; ++i) outer.set(i, {i * 2, i * 2 + 1});
    outer.next_field();
    SnippetFields inner;
    for (uint32_t i = 0; i < 3; ++i) inner.set(i, {100 + i, 200 + i});
    outer.replace_current(inner);
    // One field goes and three come in: 4 - 1 + 3 = 6. The current index stays 1, which now names
    // the first of the inserted fields.
    ASSERT_EQ(outer.fields().size(), 6u);
    EXPECT_EQ(outer.current(), 1);
    std::vector<point_id_pair> firsts;
    for (snippet_field const& f : outer.fields()) firsts.push_back(f.regions.at(0));
    EXPECT_EQ(firsts, (std::vector<point_id_pair>{{0, 1}, {100, 200}, {101, 201}, {102, 202}, {4, 5}, {6, 7}}));

    // Replacing a field with the object's own fields reads them before the
    // field goes.
    SnippetFields self;
    self.set(1, {1, 2});
    self.replace_current(self);
    // Field 0 is current and empty. It gives way to copies of both fields, the empty one and {1,
    // 2}, with the old field 1 behind them: 2 - 1 + 2 = 3.
    ASSERT_EQ(self.fields().size(), 3u);
    EXPECT_TRUE(self.fields()[0].regions.empty());
    EXPECT_EQ(self.fields()[1].regions, (std::vector<point_id_pair>{{1, 2}}));
    EXPECT_EQ(self.fields()[2].regions, (std::vector<point_id_pair>{{1, 2}}));
}

TEST(snippet_fields, mark_current_makes_only_the_current_fields_points_sticky) {
    TrackedPoints points;
    // All ten points go in as one block into an empty object, so ids, positions and storage order
    // agree and the sticky lists below can be read by id.
    points.add({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    SnippetFields fields;
    fields.set(0, {0, 1});
    fields.set(1, {2, 3});
    fields.set(1, {4, 5});
    fields.add_transform(1, transform(6, U"x"));  // first region 6, 7; second 8, 9
    fields.set(2, {8, 9});
    fields.next_field();
    fields.mark_current(points);
    std::vector<int> sticky;
    for (tracked_point const& p : points.points()) sticky.push_back(p.sticky);
    // Both regions of field 1 and the first pair of its transform are marked. The transform's
    // second pair, 8 and 9, is not.
    EXPECT_EQ(sticky, (std::vector<int>{0, 0, 1, 1, 1, 1, 1, 1, 0, 0}));

    // Leaving field 1 drops its transform, so nothing names points 6 and 7
    // any more and they keep their mark.
    fields.next_field();
    fields.mark_current(points);
    sticky.clear();
    for (tracked_point const& p : points.points()) sticky.push_back(p.sticky);
    // Ids 2 to 5 are cleared because field 1 still names them, and 8 and 9 are set through field
    // 2. Marking reaches only points that some field refers to.
    EXPECT_EQ(sticky, (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 1, 1, 1}));
}

TEST(snippet_fields, moving_between_fields_drops_the_current_transforms) {
    SnippetFields fields;
    fields.add_transform(0, transform(0, U"a"));
    fields.add_transform(1, transform(4, U"b"));
    // A move drops the transforms of the field being left, and those of the field entered remain
    // until it is left in turn. That is why field 1 still has one here and loses it on the way
    // back.
    fields.next_field();
    EXPECT_EQ(fields.current(), 1);
    EXPECT_TRUE(fields.fields()[0].transforms.empty());
    EXPECT_EQ(fields.fields()[1].transforms.size(), 1u);
    fields.previous_field();
    EXPECT_EQ(fields.current(), 0);
    EXPECT_TRUE(fields.fields()[1].transforms.empty());
    fields.add_transform(0, transform(0, U"c"));
    fields.clear_current_transforms();
    EXPECT_TRUE(fields.fields()[0].transforms.empty());
}

TEST(snippet_fields, equality_looks_at_every_part) {
    // Builds the object afresh on each call, so each variant below differs from base in a single
    // respect.
    auto make = [] {
        SnippetFields f;
        f.set(0, {0, 1});
        f.set(1, {2, 3});
        f.add_transform(1, transform(4, U"$1"));
        return f;
    };
    SnippetFields const base = make();
    EXPECT_EQ(make(), base);

    SnippetFields other_current = make();
    other_current.next_field();
    EXPECT_NE(other_current, base);

    SnippetFields other_region = make();
    other_region.set(0, {5, 6});
    EXPECT_NE(other_region, base);

    SnippetFields other_field_count = make();
    other_field_count.set(2, {7, 8});
    EXPECT_NE(other_field_count, base);

    // Repeats the fields of make() with a transform of the caller's choice, so one part of the
    // transform can be changed at a time.
    auto with_transform = [](snippet_transform t) {
        SnippetFields f;
        f.set(0, {0, 1});
        f.set(1, {2, 3});
        f.add_transform(1, std::move(t));
        return f;
    };
    // The two expressions were parsed separately, so equality has to compare what they are and not
    // whether they are the same object.
    EXPECT_EQ(with_transform(transform(4, U"$1")), base);
    EXPECT_NE(with_transform(transform(4, U"$2")), base);
    EXPECT_NE(with_transform(transform(5, U"$1")), base);
    EXPECT_NE(with_transform(transform(4, U"$1", 2)), base);
    snippet_transform other_flags = transform(4, U"$1");
    other_flags.flags = 0;
    EXPECT_NE(with_transform(other_flags), base);
    snippet_transform no_regex = transform(4, U"$1");
    no_regex.regex = uregex();
    EXPECT_NE(with_transform(no_regex), base);
    snippet_transform other_second = transform(4, U"$1");
    other_second.second.second = 99;
    EXPECT_NE(with_transform(other_second), base);

    // Copies share the expression and stay equal.
    SnippetFields const copy = base;
    EXPECT_EQ(copy, base);
    EXPECT_EQ(copy.fields()[1].transforms[0].regex.expression(), base.fields()[1].transforms[0].regex.expression());
}

// A snippet's fields follow a command's edits as well when the edits come as
// one list as when they come one by one.
TEST(snippet_fields, field_regions_follow_batched_edits_as_single_ones) {
    // A fixed seed makes a failure repeatable; the iteration number in the message tells which
    // round it was.
    std::mt19937_64 rng(2718);
    int const iterations = selection_test::property_iterations(2000);
    for (int iteration = 0; iteration < iterations; ++iteration) {
        int64_t const text_size = 30;
        TrackedPoints points;
        SnippetFields fields;
        int const field_count = 1 + static_cast<int>(rng() % 4);
        for (int f = 0; f < field_count; ++f) {
            int const regions = 1 + static_cast<int>(rng() % 3);
            for (int r = 0; r < regions; ++r) {
                int64_t const a = static_cast<int64_t>(rng() % (text_size + 1));
                // Regions are 0 to 4 characters long and cut off at the end of the text, so carets
                // and regions sharing an end turn up often.
                int64_t const b = std::min<int64_t>(text_size, a + static_cast<int64_t>(rng() % 5));
                // add() returns the id of the block's first point and the second point has the
                // next one, whatever place the block takes in storage.
                uint32_t const first = points.add({a, b});
                fields.set(static_cast<uint32_t>(f), {first, first + 1});
            }
        }
        int const current = static_cast<int>(rng() % static_cast<uint64_t>(field_count));
        for (int i = 0; i < current; ++i) fields.next_field();
        // Comes before the points are copied below, so both copies start with the same sticky
        // marks. The marks decide where points at an insertion go.
        fields.mark_current(points);

        std::vector<int64_t> aims;
        // Edits are often aimed at these positions, since a point exactly at an edit is where the
        // rules for sticky points and the stay flag matter.
        for (tracked_point const& p : points.points()) aims.push_back(p.position);
        std::vector<selection_test::made_edit> const edits = selection_test::random_batch(rng, aims, text_size);
        TrackedPoints stepwise = points;
        // The edits run from the highest place to the lowest, so each position is still valid in
        // the text the earlier ones left.
        for (selection_test::made_edit const& e : edits) stepwise.shift(e.position, e.change, e.stay);
        TrackedPoints batched = points;
        batched.apply_changes(selection_test::as_list(edits));
        // Compares what a user of the fields gets, the merged regions looked up by id, and not the
        // raw points.
        for (snippet_field const& field : fields.fields())
            ASSERT_EQ(ends_of(batched.regions(field.regions)), ends_of(stepwise.regions(field.regions))) << iteration;
    }
}

// Text typed where one field ends and the next begins: the current field's
// points at that place, and every point stored after them, go behind it.
TEST(snippet_fields, typing_between_two_fields_follows_the_current_one) {
    struct row {
        int current;
        ends first, second;
    };
    row const rows[] = {
        {0, {{2, 8}}, {{8, 10}}},  // the first field grows, the second moves on
        {1, {{2, 5}}, {{8, 10}}},  // the first keeps its end, the text is before the second
    };
    for (row const& r : rows) {
        TrackedPoints points;
        SnippetFields fields;
        uint32_t const first = points.add({2, 5});
        // The block goes in after the point already at 5, so the storage order is 2, 5, 5, 7 with
        // the first field's end in front of the second's begin.
        uint32_t const second = points.add({5, 7});
        fields.set(0, {first, first + 1});
        fields.set(1, {second, second + 1});
        for (int i = 0; i < r.current; ++i) fields.next_field();
        fields.mark_current(points);
        // With field 0 current, its end at 5 is sticky, so it and the begin stored after it move
        // to 8. With field 1 current only the begin is sticky, and the end in front of it stays at
        // 5. The point at 7 lies beyond the insertion and becomes 10 in both cases.
        points.shift(5, 3, false);
        EXPECT_EQ(ends_of(points.regions(fields.fields()[0].regions)), r.first) << r.current;
        EXPECT_EQ(ends_of(points.regions(fields.fields()[1].regions)), r.second) << r.current;
    }
}

}  // namespace
