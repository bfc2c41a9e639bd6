// The chunked point set against a plain sorted vector doing the same
// operations, with the set's checker after every step.

#include "tandril/text/token/storage/relex_point_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// The reference: one sorted vector, every point moved one by one.
struct flat_points {
    std::vector<int64_t> points;

    void insert(int64_t position) {
        auto at = std::lower_bound(points.begin(), points.end(), position);
        if (at == points.end() || *at != position) points.insert(at, position);
    }
    void shift_after(int64_t position, int64_t n) {
        for (int64_t& p : points)
            if (p > position) p += n;
    }
    void drop(int64_t from, int64_t to) {
        std::vector<int64_t> kept;
        for (int64_t p : points) {
            if (p <= from)
                kept.push_back(p);
            else if (p > to)
                kept.push_back(p - (to - from));
        }
        points = kept;
    }
};

struct random_case {
    char const* name;
    int64_t span;        // positions drawn from [0, span)
    int insert_weight;   // relative weights of the operations
    int shift_weight;
    int drop_weight;
    int pop_weight;
    int64_t longest_drop;
};

TEST(relex_point_set, random_operations_match_a_sorted_vector) {
    random_case const cases[] = {
        {"dense small text", 200, 6, 3, 2, 1, 20},
        {"sparse large text", 1'000'000, 8, 4, 1, 1, 5000},
        {"many points, few drops", 100'000, 12, 4, 1, 0, 50},
        {"long drops empty whole chunks", 50'000, 10, 2, 2, 1, 40'000},
        {"pops drain the front", 10'000, 4, 2, 1, 4, 100},
    };
    for (random_case const& c : cases) {
        std::mt19937_64 random(17);
        auto below = [&](int64_t n) { return static_cast<int64_t>(random() % static_cast<uint64_t>(n)); };
        relex_point_set set;
        flat_points model;
        int const total = c.insert_weight + c.shift_weight + c.drop_weight + c.pop_weight;
        for (int step = 0; step < 6000; ++step) {
            int64_t const at = below(c.span);
            int const kind = static_cast<int>(below(total));
            if (kind < c.insert_weight) {
                set.insert(at);
                model.insert(at);
            } else if (kind < c.insert_weight + c.shift_weight) {
                int64_t const n = below(40);
                set.shift_after(at, n);
                model.shift_after(at, n);
            } else if (kind < c.insert_weight + c.shift_weight + c.drop_weight) {
                int64_t const to = at + below(c.longest_drop);
                set.drop(at, to);
                model.drop(at, to);
            } else if (!model.points.empty()) {
                ASSERT_EQ(set.front(), model.points.front()) << c.name << " step " << step;
                set.pop_front();
                model.points.erase(model.points.begin());
            }
            ASSERT_EQ(check_relex_point_set(set), "") << c.name << " step " << step;
            ASSERT_EQ(set.size(), model.points.size()) << c.name << " step " << step;
            ASSERT_EQ(set.empty(), model.points.empty()) << c.name << " step " << step;
            if (step % 64 == 0) {
                ASSERT_EQ(set.values(), model.points) << c.name << " step " << step;
            }
        }
        EXPECT_EQ(set.values(), model.points) << c.name;
        set.clear();
        EXPECT_TRUE(set.empty()) << c.name;
        EXPECT_EQ(check_relex_point_set(set), "") << c.name;
    }
}

// What keystrokes do to the points: a line's points dropped and the later
// ones moved on by its new length, a point at its end, the same undone, and
// now and then a keystroke that stays; the lines are far apart, or the same
// one again. The values are compared after every step, since the later
// chunks move only when a shift from another place comes.
TEST(relex_point_set, keystrokes_at_random_lines_match_a_sorted_vector) {
    std::mt19937_64 random(23);
    auto below = [&](int64_t n) { return static_cast<int64_t>(random() % static_cast<uint64_t>(n)); };
    relex_point_set set;
    flat_points model;
    for (int i = 0; i < 3000; ++i) {
        int64_t const at = below(200'000);
        set.insert(at);
        model.insert(at);
    }
    int64_t line = 1000;
    for (int step = 0; step < 4000; ++step) {
        if (below(3) != 0) line = below(210'000);
        int64_t const length = 10 + below(40);
        int64_t const typed = 1 + below(3);
        auto relex_line = [&](int64_t old_length, int64_t new_length) {
            set.drop(line, line + old_length);
            model.drop(line, line + old_length);
            set.shift_after(line, new_length);
            model.shift_after(line, new_length);
            set.insert(line + new_length);
            model.insert(line + new_length);
        };
        relex_line(length, length + typed);
        if (below(4) != 0) relex_line(length + typed, length);
        if (below(16) == 0 && !model.points.empty()) {
            ASSERT_EQ(set.front(), model.points.front()) << "step " << step;
            set.pop_front();
            model.points.erase(model.points.begin());
        }
        ASSERT_EQ(check_relex_point_set(set), "") << "step " << step;
        ASSERT_EQ(set.values(), model.points) << "step " << step;
    }
}

// A replacement of text is a drop and a shift at once: against the model
// doing the two, for spans inside a chunk, across chunks and past the last
// point, and for texts that grow, shrink or keep their length.
TEST(relex_point_set, replace_matches_a_drop_then_a_shift) {
    std::mt19937_64 random(29);
    auto below = [&](int64_t n) { return static_cast<int64_t>(random() % static_cast<uint64_t>(n)); };
    int64_t const longest_spans[] = {3, 60, 30'000};
    for (int64_t const longest : longest_spans) {
        relex_point_set set;
        flat_points model;
        for (int step = 0; step < 5000; ++step) {
            int64_t const at = below(120'000);
            if (below(2) == 0) {
                set.insert(at);
                model.insert(at);
                continue;
            }
            int64_t const to = at + below(longest);
            int64_t const n = below(2 * longest);
            set.replace(at, to, n);
            model.drop(at, to);
            model.shift_after(at, n);
            ASSERT_EQ(check_relex_point_set(set), "") << longest << " step " << step;
            ASSERT_EQ(set.values(), model.points) << longest << " step " << step;
        }
    }
}

}  // namespace
