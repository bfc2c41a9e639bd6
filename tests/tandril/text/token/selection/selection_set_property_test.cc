// Randomised checks of the selection set against plain models: the merging
// insert against a quadratic merge over a vector, batched shifting against
// shifting edit by edit, and the stored forms against the sets they came from.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/binary_stream.h"
#include "core/value.h"
#include "tandril/text/token/selection/batched_edit_list.h"
#include "tandril/text/token/selection/check_selection_set.h"
#include "tandril/text/token/selection/selection_set.h"
#include "tests/tandril/text/token/selection/selection_test_helpers.h"

namespace {

using R = SelectionRegion;
using selection_test::property_iterations;

// The merge rules stated directly: a new region conflicts with every region
// whose closed range meets it when either of the two is empty, or whose open
// range overlaps it when both are not. All conflicting regions and the new one
// become one region in the new one's orientation with its xpos; the rest is
// sorted again.
class naive_selection {
public:
    // Tests stored regions against r itself, not against the growing lo to hi. That is enough
    // because the stored regions are already free of conflicts with one another, so taking one in
    // cannot bring in a further one.
    void add(R r) {
        int64_t lo = r.begin(), hi = r.end();
        bool merged = false;
        std::vector<R> kept;
        for (R const& x : regions_) {
            int64_t const overlap_lo = std::max(x.begin(), r.begin());
            int64_t const overlap_hi = std::min(x.end(), r.end());
            // For 0 to 5 and 5 to 10 both overlap bounds are 5, and 5 < 5 keeps them apart. For 0
            // to 5 and a caret at 5 the bounds are the same, but 5 <= 5 merges them.
            bool const conflict = (x.empty() || r.empty()) ? overlap_lo <= overlap_hi : overlap_lo < overlap_hi;
            if (conflict) {
                lo = std::min(lo, x.begin());
                hi = std::max(hi, x.end());
                merged = true;
            } else {
                kept.push_back(x);
            }
        }
        R result = r;
        // An empty region is not reversed, so a caret that lands in a reversed region turns it
        // forward: R(5, 5) added to R(7, 3) gives R(3, 7) with the caret's xpos.
        if (merged) result = r.reversed() ? R(hi, lo, r.xpos) : R(lo, hi, r.xpos);
        kept.push_back(result);
        std::stable_sort(kept.begin(), kept.end(), [](R const& x, R const& y) {
            return x.begin() != y.begin() ? x.begin() < y.begin() : x.end() < y.end();
        });
        regions_ = kept;
    }

    std::vector<R> const& regions() const { return regions_; }

private:
    std::vector<R> regions_;
};

void expect_same_regions(SelectionSet const& got, std::vector<R> const& want, bool with_xpos) {
    // The sizes must agree before the loop indexes got. A fatal failure here leaves just this
    // helper, so a caller that wants to stop has to ask for the failure itself.
    ASSERT_EQ(got.size(), want.size()) << ::testing::PrintToString(got);
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].a, want[i].a) << i;
        EXPECT_EQ(got[i].b, want[i].b) << i;
        if (with_xpos) {
            EXPECT_EQ(got[i].xpos, want[i].xpos) << i;
        }
    }
}

// Small texts and lengths of at most 7 make regions meet often, and about a third or more are
// carets. The far end is clipped to the text: from 38 with length 7 in a text of 40, it is 40
// rather than 45. A start at the very end therefore gives a caret whatever the length.
R random_region(std::mt19937_64& rng, int64_t text_size) {
    int64_t const a = std::uniform_int_distribution<int64_t>(0, text_size)(rng);
    int64_t length = 0;
    if (rng() % 3 != 0) length = std::uniform_int_distribution<int64_t>(1, 7)(rng);
    int64_t const b = std::min(a + length, text_size);
    double const xpos = rng() % 2 ? -1.0 : static_cast<double>(rng() % 100);
    return rng() % 2 ? R(a, b, xpos) : R(b, a, xpos);
}

TEST(selection_set_property, random_adds_match_the_naive_merge) {
    // The fixed seed lets a failing run be repeated with the same standard library. Another
    // library may draw different numbers, since the standard does not fix how its distributions
    // work.
    std::mt19937_64 rng(20261221);
    int const iterations = property_iterations(2000);
    for (int iteration = 0; iteration < iterations; ++iteration) {
        SelectionSet set;
        naive_selection model;
        int const adds = 1 + static_cast<int>(rng() % 24);
        std::vector<R> added;
        for (int i = 0; i < adds; ++i) {
            R const r = random_region(rng, 40);
            added.push_back(r);
            set.add(r);
            model.add(r);
            // Checking after each add, not just at the end, makes the reported list stop at the
            // add that broke the set.
            ASSERT_EQ(check_selection_set(set), "") << "after adding " << ::testing::PrintToString(added);
            expect_same_regions(set, model.regions(), true);
            // Failures inside the helper do not end this test, so it stops here before later adds
            // bury the first difference.
            if (::testing::Test::HasFailure()) FAIL() << "after adding " << ::testing::PrintToString(added);
        }
        // The counter goes up by one for an add that merges just as for one that does not.
        EXPECT_EQ(set.change_counter(), adds);
    }
}

// A valid set of regions within [0, text_size].
SelectionSet random_set(std::mt19937_64& rng, int64_t text_size) {
    SelectionSet set;
    int const n = static_cast<int>(rng() % 10);
    // Merging may leave fewer regions than were added, and n may be 0, so empty sets are tried as
    // well.
    for (int i = 0; i < n; ++i) set.add(random_region(rng, text_size));
    return set;
}

// The reference for apply_changes: each edit shifts the set as the previous edit left it, so the
// order of the edits matters. An override, when present, replaces the stay flag of each insertion;
// erasing takes no such flag.
void shift_edit_by_edit(SelectionSet& set, std::vector<selection_test::made_edit> const& edits,
                        std::optional<bool> stay_override, bool reset_xpos) {
    for (selection_test::made_edit const& e : edits) {
        bool const stay = stay_override.value_or(e.stay);
        if (e.change > 0)
            set.shift_for_insert(e.position, e.change, stay, reset_xpos);
        else
            set.shift_for_erase(R(e.position, e.position - e.change), reset_xpos);
    }
}

std::string describe(std::vector<selection_test::made_edit> const& edits) {
    std::string out;
    for (selection_test::made_edit const& e : edits)
        out += "(" + std::to_string(e.position) + " " + std::to_string(e.change) + (e.stay ? " stay) " : ") ");
    return out;
}

TEST(selection_set_property, batched_shifting_equals_shifting_edit_by_edit) {
    std::mt19937_64 rng(4417);
    int const iterations = property_iterations(5000);
    for (int iteration = 0; iteration < iterations; ++iteration) {
        int64_t const text_size = 30;
        SelectionSet const start = random_set(rng, text_size);
        std::vector<int64_t> ends;
        for (R const& r : start) ends.insert(ends.end(), {r.begin(), r.end()});
        std::vector<selection_test::made_edit> const edits = selection_test::random_batch(rng, ends, text_size);
        std::optional<bool> stay_override;
        // About a third of the runs have an override, split evenly between on and off; the others
        // leave each edit its own flag.
        if (rng() % 3 == 0) stay_override = rng() % 2 != 0;
        bool const reset_xpos = rng() % 2 != 0;

        SelectionSet batched = start;
        batched.apply_changes(selection_test::as_list(edits), stay_override, reset_xpos);
        SelectionSet stepwise = start;
        shift_edit_by_edit(stepwise, edits, stay_override, reset_xpos);

        SCOPED_TRACE("set " + ::testing::PrintToString(start) + " edits " + describe(edits) + " override " +
                     (stay_override ? (*stay_override ? "on" : "off") : "none"));
        // Equality of sets does not look at xpos, which is why it has its own checks in the loop
        // below. This check has to be fatal, because that loop uses one index for both sets.
        ASSERT_EQ(batched, stepwise) << ::testing::PrintToString(batched) << " vs "
                                     << ::testing::PrintToString(stepwise);
        // Unlike add, shifting through apply_changes must leave the counter as it was.
        EXPECT_EQ(batched.change_counter(), start.change_counter());
        for (size_t i = 0; i < batched.size(); ++i) {
            // The step-by-step insert leaves xpos alone when all regions end before it.
            if (reset_xpos) {
                EXPECT_EQ(batched[i].xpos, -1.0);
            } else {
                EXPECT_EQ(batched[i].xpos, stepwise[i].xpos);
            }
        }
    }
}

// Cutting a region out keeps the set ordered, keeps every stretch outside
// the cut and leaves nothing inside it, except a region holding the cut
// strictly inside when splitting was not asked for.
TEST(selection_set_property, subtract_keeps_what_lies_outside_the_cut) {
    std::mt19937_64 rng(606);
    int const iterations = property_iterations(3000);
    for (int iteration = 0; iteration < iterations; ++iteration) {
        SelectionSet const before = random_set(rng, 40);
        // The cut may be a caret. No half-way point then lies inside it, so the covered stretches
        // must come out unchanged.
        R const cut = random_region(rng, 40);
        bool const split = rng() % 2 != 0, caret_after = rng() % 2 != 0;
        SelectionSet after = before;
        after.subtract(cut, split, caret_after);
        SCOPED_TRACE(::testing::PrintToString(before) + " minus " + ::testing::PrintToString(cut) +
                     (split ? " split" : "") + (caret_after ? " caret_after" : ""));
        ASSERT_EQ(check_selection_set(after), "") << ::testing::PrintToString(after);

        // Half-way points between characters tell covered stretches apart.
        auto covers = [](SelectionSet const& set, double x) {
            for (R const& r : set)
                if (r.begin() < x && x < r.end()) return true;
            return false;
        };
        bool holder = false;  // a region holds the cut strictly inside
        // Both comparisons are strict: a region sharing an end with the cut is not a holder and
        // loses the part inside even without splitting.
        for (R const& r : before)
            if (r.begin() < cut.begin() && cut.end() < r.end()) holder = true;
        // Going up to 47.5 looks past the text size of 40, where nothing may be covered.
        for (int64_t i = 0; i < 48; ++i) {
            double const x = static_cast<double>(i) + 0.5;
            bool const inside_cut = cut.begin() < x && x < cut.end();
            // With 2 to 8 in the set and a cut from 4 to 6, the point 4.5 stays covered without
            // split and is bare with it, while 3.5 is covered either way. Carets cover no point,
            // so this loop says nothing about caret_after; check_selection_set still examines the
            // set it leaves.
            bool const want = inside_cut ? holder && !split : covers(before, x);
            EXPECT_EQ(covers(after, x), want) << x << " " << ::testing::PrintToString(after);
        }
    }
}

TEST(selection_set_property, stored_forms_give_back_the_set_in_any_order) {
    std::mt19937_64 rng(77);
    int const iterations = property_iterations(1000);
    for (int iteration = 0; iteration < iterations; ++iteration) {
        SelectionSet const set = random_set(rng, 50);
        // Regions of a valid set do not conflict, so nothing merges on reading and the order they
        // are stored in must not matter.
        std::vector<R> shuffled = set.regions();
        std::shuffle(shuffled.begin(), shuffled.end(), rng);

        binary_output_stream out;
        // The stored form is a count followed by the regions, written by hand here because writing
        // a set would put them in its own order.
        out << static_cast<unsigned int>(shuffled.size());
        for (R const& r : shuffled) out << r;
        binary_input_stream in(out.begin, out.end);
        SelectionSet from_bytes;
        in >> from_bytes;
        ASSERT_TRUE(in.ok());
        // Bytes left over would mean that the reader took fewer regions than the count announced.
        EXPECT_EQ(in.remaining(), 0u);
        expect_same_regions(from_bytes, set.regions(), true);

        binary_output_stream again;
        again << from_bytes;
        binary_output_stream original;
        original << set;
        // Writing the set that was read must give the bytes of the original, so the shuffled order
        // leaves no trace.
        EXPECT_EQ(std::string(again.begin, again.end), std::string(original.begin, original.end));

        value_array items;
        for (R const& r : shuffled) items.push_back(to_value(r));
        SelectionSet from_items;
        ASSERT_TRUE(from_value(value(items), &from_items));
        // The value form carries no xpos, so the sets are compared with == here and not with
        // expect_same_regions.
        EXPECT_EQ(from_items, set);
        SelectionSet round_trip;
        ASSERT_TRUE(from_value(to_value(set), &round_trip));
        EXPECT_EQ(round_trip, set);
    }
}

TEST(selection_set_property, reading_overlapping_regions_merges_like_adding_them) {
    std::mt19937_64 rng(9001);
    int const iterations = property_iterations(1000);
    for (int iteration = 0; iteration < iterations; ++iteration) {
        std::vector<R> regions;
        int const n = static_cast<int>(rng() % 12);
        naive_selection model;
        for (int i = 0; i < n; ++i) {
            regions.push_back(random_region(rng, 30));
            // The model takes the regions in the order they are written, because the later of two
            // merging regions decides direction and xpos. R(0, 6, 1.0) followed by R(9, 4, 2.0)
            // gives R(9, 0, 2.0); the other way round gives R(0, 9, 1.0).
            model.add(regions.back());
        }
        binary_output_stream out;
        // The count is that of the regions written, before merging, so the set read back may hold
        // fewer.
        out << static_cast<unsigned int>(regions.size());
        for (R const& r : regions) out << r;
        binary_input_stream in(out.begin, out.end);
        SelectionSet set;
        in >> set;
        ASSERT_TRUE(in.ok());
        ASSERT_EQ(check_selection_set(set), "") << ::testing::PrintToString(regions);
        expect_same_regions(set, model.regions(), true);
    }
}

}  // namespace
