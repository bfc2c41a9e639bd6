/*
 * Checks functions that keep a sorted vector of indices in step with a sequence whose elements are
 * inserted and removed, and that convert between an index and its rank among the indices not
 * listed. Fixed examples pin the edge cases. A random run then applies the same edits to the
 * vector and to a plain set model, and compares the two after each step.
 */
#include "core/sorted_index_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace {

using index_list = std::vector<uint64_t>;

TEST(sorted_index_list, insert_and_erase_shift_what_follows) {
    index_list list = {2, 5};
    // 5 is at or above 3, so it moves to 6 and 3 takes its place. Erasing 3 undoes both.
    insert_index_shifting(list, 3);
    EXPECT_EQ(list, (index_list{2, 3, 6}));
    erase_index_shifting(list, 3);
    EXPECT_EQ(list, (index_list{2, 5}));

    // An element equal to the inserted one moves up; past the end, or on an
    // empty list, the index is appended.
    insert_index_shifting(list, 2);
    EXPECT_EQ(list, (index_list{2, 3, 6}));
    insert_index_shifting(list, 9);
    EXPECT_EQ(list, (index_list{2, 3, 6, 9}));
    index_list empty;
    insert_index_shifting(empty, 4);
    EXPECT_EQ(empty, (index_list{4}));
}

TEST(sorted_index_list, erasing_an_unlisted_index_changes_nothing) {
    index_list list = {2, 5};
    // 5 stays although it lies above 3: without a removal nothing shifts. shift_indices_down at
    // the same place would move it.
    erase_index_shifting(list, 3);
    erase_index_shifting(list, 7);
    EXPECT_EQ(list, (index_list{2, 5}));
}

TEST(sorted_index_list, shifts_move_elements_at_or_above) {
    index_list list = {1, 4, 6};
    shift_indices_up(list, 4);
    EXPECT_EQ(list, (index_list{1, 5, 7}));
    shift_indices_down(list, 5);
    EXPECT_EQ(list, (index_list{1, 4, 6}));
    // 3 is not listed, yet 4 and 6 still move down, while 1 lies below and stays.
    shift_indices_down(list, 3);
    EXPECT_EQ(list, (index_list{1, 3, 5}));
}

TEST(sorted_index_list, shifting_down_onto_a_listed_index_merges) {
    struct row {
        index_list before;
        uint64_t i;
        index_list after;
    };
    // An element equal to i lands on i - 1, the one place where two elements can meet. With i = 0
    // it has nowhere to go and is dropped.
    row const rows[] = {
        {{0}, 0, {}},           // would fall below 0
        {{0, 1, 2}, 0, {0, 1}}, // the rest still move down
        {{2, 3}, 3, {2}},       // 3 lands on the listed 2
        {{2, 3, 7}, 3, {2, 6}},
        {{3, 7}, 3, {2, 6}},    // 2 is free: no merge
    };
    for (row const& r : rows) {
        index_list list = r.before;
        shift_indices_down(list, r.i);
        EXPECT_EQ(list, r.after) << "shifting down at " << r.i;
    }
}

TEST(sorted_index_list, unlisted_positions) {
    index_list const list = {2, 3};
    // With 2 and 3 listed, the free indices run 0, 1, 4, 5, so rank 2 is index 4. unlisted_rank is
    // the inverse: 4 has two free indices below it.
    EXPECT_EQ(nth_unlisted_index(list, 0), 0u);
    EXPECT_EQ(nth_unlisted_index(list, 1), 1u);
    EXPECT_EQ(nth_unlisted_index(list, 2), 4u);
    EXPECT_EQ(nth_unlisted_index(list, 3), 5u);
    uint64_t rank = 99;
    EXPECT_TRUE(unlisted_rank(list, 4, &rank));
    EXPECT_EQ(rank, 2u);
    // A listed index has no rank; the call returns false and leaves the earlier 2 in place.
    EXPECT_FALSE(unlisted_rank(list, 3, &rank));
    EXPECT_EQ(rank, 2u);
    EXPECT_TRUE(unlisted_rank(list, 0, &rank));
    EXPECT_EQ(rank, 0u);

    EXPECT_EQ(nth_unlisted_index({}, 7), 7u);
    EXPECT_EQ(nth_unlisted_index({0, 1, 2}, 0), 3u);
}

// The list as a set of indices, each operation written as the map it makes
// on the elements.
struct reference_list {
    // A set keeps its elements sorted and unique, so two that land on one value merge by
    // themselves.
    std::set<uint64_t> elements;

    // f returns a signed value, and a negative one drops the element: 0 moved down gives -1.
    // Results go into a second set, so a moved element is not visited twice.
    template <class F>
    void map(F f) {
        std::set<uint64_t> out;
        for (uint64_t x : elements) {
            if (auto y = f(x); y >= 0) out.insert(static_cast<uint64_t>(y));
        }
        elements = out;
    }
    void insert(uint64_t i) {
        // Shifting comes first; otherwise the new i would itself be moved to i + 1.
        map([i](uint64_t x) { return int64_t(x < i ? x : x + 1); });
        elements.insert(i);
    }
    void shift_up(uint64_t i) {
        map([i](uint64_t x) { return int64_t(x < i ? x : x + 1); });
    }
    void erase(uint64_t i) {
        // Removal comes first; otherwise i would survive as i - 1.
        elements.erase(i);
        map([i](uint64_t x) { return x < i ? int64_t(x) : int64_t(x) - 1; });
    }
    void shift_down(uint64_t i) {
        map([i](uint64_t x) { return x < i ? int64_t(x) : int64_t(x) - 1; });
    }

    // Ends because the set is finite. For {2, 3} and n = 2, indices 0 and 1 use up the count, 2
    // and 3 are skipped, and 4 is returned.
    uint64_t nth_unlisted(uint64_t n) const {
        for (uint64_t k = 0;; ++k) {
            if (elements.count(k)) continue;
            if (n-- == 0) return k;
        }
    }
    uint64_t unlisted_below(uint64_t i) const {
        uint64_t count = 0;
        for (uint64_t k = 0; k < i; ++k) count += elements.count(k) == 0;
        return count;
    }
};

TEST(sorted_index_list, follows_a_reference_set_over_random_edits) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<uint64_t> position(0, 40);
        std::uniform_int_distribution<int> operation(0, 3);
        index_list list;
        reference_list model;
        for (int step = 0; step < 1500; ++step) {
            uint64_t i = position(rng);
            int op = operation(rng);
            // Keep the list from growing without bound.
            if (op == 0 && list.size() > 24) op = 2;
            // A random index is often unlisted and would erase nothing, so on two steps out of
            // three the index is picked from the list itself.
            if (op == 2 && !list.empty() && step % 3 != 0) i = list[i % list.size()];
            switch (op) {
            case 0:
                insert_index_shifting(list, i);
                model.insert(i);
                break;
            case 1:
                shift_indices_up(list, i);
                model.shift_up(i);
                break;
            case 2:
                erase_index_shifting(list, i);
                // The model's erase shifts even when i is absent, so this guard is what makes
                // erasing an unlisted index do nothing.
                if (model.elements.count(i)) model.erase(i);
                break;
            case 3:
                shift_indices_down(list, i);
                model.shift_down(i);
                break;
            }
            ASSERT_EQ(list, index_list(model.elements.begin(), model.elements.end()))
                << "seed " << seed << " step " << step << " op " << op << " at " << i;
            // Goes four past the largest element, so that positions beyond the end of the list are
            // compared as well.
            uint64_t limit = model.elements.empty() ? 4 : *model.elements.rbegin() + 4;
            for (uint64_t k = 0; k <= limit; ++k) {
                // k serves first as a rank and then as an index, so both directions are checked
                // over the same range.
                ASSERT_EQ(nth_unlisted_index(list, k), model.nth_unlisted(k)) << "n " << k;
                uint64_t rank = ~uint64_t{0};
                bool unlisted = unlisted_rank(list, k, &rank);
                ASSERT_EQ(unlisted, model.elements.count(k) == 0) << "rank of " << k;
                if (unlisted) {
                    ASSERT_EQ(rank, model.unlisted_below(k)) << "rank of " << k;
                }
            }
        }
    }
}

}  // namespace
