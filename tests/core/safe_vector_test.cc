#include "core/safe_vector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <vector>

namespace {

std::vector<int> walk(safe_vector<int>& v) {
    std::vector<int> seen;
    for (int x : v) seen.push_back(x);
    return seen;
}

void fill(safe_vector<int>* v, std::vector<int> const& items) {
    for (int x : items) v->push_back(x);
}

// A walk over 0..4 that, on reaching `trigger`, erases the element at
// `erase_at`; what the walk visits afterwards.
struct erase_case {
    int trigger;
    std::size_t erase_at;
    std::vector<int> visited;
};

TEST(safe_vector, erasing_during_a_walk_neither_skips_nor_repeats_elements) {
    erase_case const cases[] = {
        {2, 2, {0, 1, 2, 3, 4}},  // the current element: the next one moves in and is visited
        {2, 0, {0, 1, 2, 3, 4}},  // an element already visited
        {2, 3, {0, 1, 2, 4}},     // one not reached yet is skipped
        {2, 4, {0, 1, 2, 3}},     // the last one: the end moves back with it
        {0, 0, {0, 1, 2, 3, 4}},  // the first element while standing on it
        {4, 4, {0, 1, 2, 3, 4}},  // the last element while standing on it
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << "trigger " << c.trigger << " erase " << c.erase_at);
        safe_vector<int> v;
        fill(&v, {0, 1, 2, 3, 4});
        std::vector<int> seen;
        for (auto it = v.begin(), end = v.end(); it != end; ++it) {
            int const x = *it;
            seen.push_back(x);
            if (x == c.trigger) v.erase(c.erase_at);
        }
        EXPECT_EQ(seen, c.visited);
        EXPECT_EQ(v.size(), 4u);
    }
}

TEST(safe_vector, elements_appended_during_a_walk_wait_for_the_next_walk) {
    safe_vector<int> v;
        fill(&v, {0, 1});
    std::vector<int> seen;
    for (auto it = v.begin(), end = v.end(); it != end; ++it) {
        seen.push_back(*it);
        // Enough appends to move the storage several times under the walk.
        for (int i = 0; i < 100; ++i) v.push_back(100 + i);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
    ASSERT_EQ(v.size(), 202u);
    EXPECT_EQ(v[2], 100);
}

TEST(safe_vector, an_appended_element_erased_during_the_walk_leaves_the_end_in_place) {
    safe_vector<int> v;
        fill(&v, {0, 1, 2});
    std::vector<int> seen;
    for (auto it = v.begin(), end = v.end(); it != end; ++it) {
        seen.push_back(*it);
        if (*it == 0) {
            v.push_back(7);
            v.push_back(8);
            v.erase(3);  // the 7, right at the walk's end
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(walk(v), (std::vector<int>{0, 1, 2, 8}));
}

TEST(safe_vector, nested_walks_each_keep_their_place) {
    safe_vector<int> v;
        fill(&v, {0, 1, 2, 3});
    std::vector<int> outer, inner;
    for (auto it = v.begin(), end = v.end(); it != end; ++it) {
        outer.push_back(*it);
        if (*it != 1) continue;
        for (auto in = v.begin(), in_end = v.end(); in != in_end; ++in) {
            inner.push_back(*in);
            if (*in == 1) v.erase(1);  // the element both walks stand on
        }
    }
    EXPECT_EQ(inner, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(outer, (std::vector<int>{0, 1, 2, 3}));
}

// Random erases and appends during a walk, checked against the rule stated
// without indices: each step visits the first element, in the original order,
// that is still present and comes after the one visited before; appended
// elements are never visited.
TEST(safe_vector, random_changes_during_a_walk_match_the_visiting_rule) {
    std::mt19937 rng(1234);
    for (int round = 0; round < 300; ++round) {
        int const initial = 1 + static_cast<int>(rng() % 12);
        safe_vector<int> v;
        std::vector<int> model;  // the vector's contents, kept by hand
        for (int i = 0; i < initial; ++i) {
            v.push_back(i);
            model.push_back(i);
        }
        int next_new = 1000;
        int last_visited = -1;
        for (auto it = v.begin(), end = v.end(); it != end; ++it) {
            auto expected = std::find_if(model.begin(), model.end(),
                                         [&](int x) { return x < 1000 && x > last_visited; });
            ASSERT_NE(expected, model.end()) << "visited past the walk's end in round " << round;
            ASSERT_EQ(*it, *expected) << "round " << round;
            last_visited = *it;
            int const changes = static_cast<int>(rng() % 4);
            for (int c = 0; c < changes; ++c) {
                if (!model.empty() && rng() % 3 != 0) {
                    std::size_t const at = rng() % model.size();
                    v.erase(at);
                    model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
                } else {
                    v.push_back(next_new);
                    model.push_back(next_new++);
                }
            }
        }
        EXPECT_TRUE(std::none_of(model.begin(), model.end(), [&](int x) { return x < 1000 && x > last_visited; }))
            << "the walk ended early in round " << round;
        std::vector<int> contents;
        for (std::size_t i = 0; i < v.size(); ++i) contents.push_back(v[i]);
        EXPECT_EQ(contents, model);
    }
}

}  // namespace
