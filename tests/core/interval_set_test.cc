/*
 * Tests a set of integer positions held as half-open intervals, through its edits, queries,
 * printing and equality. The first tests pin single cases by comparing the printed text, which
 * shows both what is covered and whether neighbouring intervals were joined. The last large test
 * applies random edits to the set and to a plain array of flags side by side, and compares the two
 * after each step. That comparison relies on the flags being turned back into sorted, separate
 * runs, the form the set itself must keep.
 */
#include "core/interval_set.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string printed(interval_set const& set) {
    std::ostringstream out;
    out << set;
    return out.str();
}

TEST(interval_set, prints_each_interval) {
    EXPECT_EQ(printed(interval_set()), "[]");
    EXPECT_EQ(printed(interval_set({{1, 3}, {5, 9}})), "[(1,3), (5,9)]");
    EXPECT_EQ(printed(interval_set({{-4, -2}})), "[(-4,-2)]");
}

TEST(interval_set, add_merges_overlapping_and_touching) {
    interval_set set;
    set.add(1, 3);
    set.add(3, 5);
    EXPECT_EQ(printed(set), "[(1,5)]");
    set.add(0, 1);
    EXPECT_EQ(printed(set), "[(0,5)]");
    // Empty and inverted intervals must leave the set as it was.
    set.add(7, 7);
    set.add(9, 8);
    EXPECT_EQ(printed(set), "[(0,5)]");
    set.add(7, 9);
    set.add(11, 12);
    EXPECT_EQ(printed(set), "[(0,5), (7,9), (11,12)]");
    // Overlaps (0,5), swallows (7,9) and only touches (11,12) at 11, yet all of them become one
    // interval.
    set.add(4, 11);
    EXPECT_EQ(printed(set), "[(0,12)]");
}

TEST(interval_set, remove_cuts_and_splits) {
    interval_set set({{0, 10}});
    set.remove(2, 4);
    EXPECT_EQ(printed(set), "[(0,2), (4,10)]");
    set.remove(4, 4);
    EXPECT_EQ(printed(set), "[(0,2), (4,10)]");
    // The range starts inside one interval and ends inside another, so it trims the tail of (0,2)
    // and the head of (4,10).
    set.remove(1, 6);
    EXPECT_EQ(printed(set), "[(0,1), (6,10)]");
    set.remove(0, 10);
    EXPECT_EQ(printed(set), "[]");
}

TEST(interval_set, insert_and_erase_space) {
    struct row {
        std::vector<interval> before;
        bool insert;
        int a, n;
        char const* after;
    };
    // Space inserted inside an interval splits it, at its begin moves it whole, and at its end
    // leaves it alone. Erasing shifts later positions down and must join what then meets: taking 3
    // positions at 2 brings (5,8) to (2,5), which touches (0,2) and gives (0,5). Taking 7 at 1
    // leaves (0,1) and moves (8,9) to (1,2), hence (0,2).
    row const rows[] = {
        {{{0, 10}}, true, 5, 2, "[(0,5), (7,12)]"},
        {{{5, 10}}, true, 5, 2, "[(7,12)]"},
        {{{0, 5}}, true, 5, 2, "[(0,5)]"},
        {{{0, 5}}, true, 5, 0, "[(0,5)]"},
        {{{0, 2}, {5, 8}}, false, 2, 3, "[(0,5)]"},
        {{{0, 10}}, false, 2, 3, "[(0,7)]"},
        {{{0, 3}, {4, 6}, {8, 9}}, false, 1, 7, "[(0,2)]"},
        {{{3, 6}}, false, 0, 3, "[(0,3)]"},
        {{{3, 6}}, false, 0, 0, "[(3,6)]"},
    };
    for (row const& r : rows) {
        interval_set set(r.before);
        if (r.insert) {
            set.insert_space(r.a, r.n);
        } else {
            set.erase_space(r.a, r.n);
        }
        EXPECT_EQ(printed(set), r.after)
            << (r.insert ? "insert " : "erase ") << r.n << " at " << r.a << " in " << interval_set(r.before);
    }
}

TEST(interval_set, queries) {
    interval_set const set({{1, 3}, {5, 9}});
    EXPECT_FALSE(set.contains(0));
    EXPECT_TRUE(set.contains(1));
    EXPECT_TRUE(set.contains(2));
    EXPECT_FALSE(set.contains(3));
    EXPECT_TRUE(set.contains(8));
    EXPECT_FALSE(set.contains(9));
    EXPECT_EQ(set.total_length(), 6);
    // Position 2 comes from the first interval and 5 from the second.
    EXPECT_EQ(set.covered_length(2, 6), 2);
    EXPECT_EQ(set.covered_length(0, 100), 6);
    // A reversed range counts as empty, never as a negative length.
    EXPECT_EQ(set.covered_length(6, 2), 0);
    EXPECT_EQ(set.covered_length(8, 2), 0);
    EXPECT_EQ(interval_set().total_length(), 0);
}

TEST(interval_set, intersect_takes_the_common_part) {
    EXPECT_EQ(intersect({1, 5}, {3, 9}), (interval{3, 5}));
    EXPECT_EQ(intersect({3, 9}, {1, 5}), (interval{3, 5}));
    EXPECT_EQ(intersect({1, 9}, {3, 5}), (interval{3, 5}));
    // The result is the larger begin with the smaller end, so disjoint inputs give an inverted
    // interval rather than a special value.
    EXPECT_EQ(intersect({1, 3}, {5, 9}), (interval{5, 3}));
}

// Each bound fits in an int but their distance, 4000000000, does not, so lengths must be widened
// before the subtraction.
TEST(interval_set, lengths_do_not_overflow_int) {
    interval_set set({{-2000000000, 2000000000}});
    EXPECT_EQ(set.total_length(), 4000000000LL);
    EXPECT_EQ(set.covered_length(-2100000000, 2100000000), 4000000000LL);
}

TEST(interval_set, construction_normalises_unsorted_input) {
    // Overlapping {1,3} and {2,5} join, as do touching {7,9} and {9,10}; the empty {4,4} and
    // inverted {12,11} vanish.
    std::vector<interval> const given = {{7, 9}, {1, 3}, {2, 5}, {4, 4}, {9, 10}, {12, 11}};
    interval_set added;
    for (interval v : given) added.add(v.begin, v.end);
    EXPECT_EQ(interval_set(given), added);
    EXPECT_EQ(printed(interval_set(given)), "[(1,5), (7,10)]");
}

// The set as one flag a position, from 0 up.
struct reference_set {
    // Indexing is unchecked, so callers must keep positions within these 1024 flags.
    std::vector<bool> covered = std::vector<bool>(1024, false);

    void fill(int a, int b, bool on) {
        for (int x = a; x < b; ++x) covered[x] = on;
    }
    // The size stays fixed; the flags pushed off the end are all clear.
    void insert(int a, int n) {
        // A negative count would convert to a huge unsigned size in the vector call.
        if (n <= 0) return;
        covered.insert(covered.begin() + a, n, false);
        covered.resize(covered.size() - n);
    }
    void erase(int a, int n) {
        if (n <= 0) return;
        covered.erase(covered.begin() + a, covered.begin() + a + n);
        covered.resize(covered.size() + n, false);
    }
    std::vector<interval> runs() const {
        std::vector<interval> out;
        for (int x = 0; x < int(covered.size()); ++x) {
            if (!covered[x]) continue;
            // A covered position next to the last run extends it, so flags at 1, 2 and 5 give
            // {1,3} and {5,6}.
            if (!out.empty() && out.back().end == x) {
                ++out.back().end;
            } else {
                out.push_back({x, x + 1});
            }
        }
        return out;
    }
};

TEST(interval_set, follows_a_reference_over_random_edits) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> position(0, 80), length(-1, 9), operation(0, 9);
        interval_set set;
        reference_set model;
        for (int step = 0; step < 1500; ++step) {
            int a = position(rng), b = position(rng), n = length(rng);
            int op = operation(rng);
            // Keep everything well inside the reference's range.
            if (!model.runs().empty() && model.runs().back().end > 300) op = 9;
            // The last run ends at 300 or below before any edit, and one insertion adds at most 9,
            // so the 320 positions compared below hold everything covered.
            switch (op) {
            case 0:
            case 1:
            case 2:
                b = a + n;  // mostly short intervals, sometimes empty or inverted
                set.add(a, b);
                if (a < b) model.fill(a, b, true);
                break;
            // Both ends are drawn independently, which gives long intervals and many inverted
            // ones.
            case 3:
                set.add(a, b);
                if (a < b) model.fill(a, b, true);
                break;
            case 4:
            case 5:
                set.remove(a, b);
                if (a < b) model.fill(a, b, false);
                break;
            case 6:
            case 7:
                set.insert_space(a, n);
                model.insert(a, n);
                break;
            case 8:
                set.erase_space(a, n);
                model.erase(a, n);
                break;
            case 9:
                set.clear();
                model.fill(0, int(model.covered.size()), false);
                break;
            }
            std::vector<interval> const runs = model.runs();
            std::string expected = "[";
            for (interval v : runs) {
                if (expected.size() > 1) expected += ", ";
                expected += "(" + std::to_string(v.begin) + "," + std::to_string(v.end) + ")";
            }
            expected += "]";
            ASSERT_EQ(printed(set), expected) << "seed " << seed << " step " << step << " op " << op;
            // Compares the stored intervals through equality, apart from how they print.
            ASSERT_EQ(set, interval_set(runs));

            int64_t total = 0;
            for (int x = 0; x < 320; ++x) {
                ASSERT_EQ(set.contains(x), bool(model.covered[x])) << "at " << x;
                total += model.covered[x];
            }
            // The flags have no negative positions, so this one is checked separately.
            ASSERT_FALSE(set.contains(-1));
            ASSERT_EQ(set.total_length(), total);
            for (int k = 0; k < 20; ++k) {
                // The range may start below zero, end before it starts, or reach 320; the clamp to
                // 0 in the loop keeps the flag index valid, and a reversed range expects 0.
                int c = position(rng) - 5, d = position(rng) * 4;
                int64_t inside = 0;
                for (int x = std::max(c, 0); x < d; ++x) inside += model.covered[x];
                ASSERT_EQ(set.covered_length(c, d), inside) << "[" << c << ", " << d << ")";
            }
        }
    }
}

TEST(interval_set, equality_compares_the_lists) {
    EXPECT_EQ(interval_set({{1, 3}}), interval_set({{1, 3}}));
    EXPECT_NE(interval_set({{1, 3}}), interval_set({{1, 4}}));
    EXPECT_NE(interval_set({{1, 3}}), interval_set());
}

}  // namespace
