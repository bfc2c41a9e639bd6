/*
 * Checks sort_ranked_entries against a std::sort reference over random rows, and that
 * score_ranked_entries calls its function once for each index on a task pool. The generator's seed
 * is fixed, so a failing round can be repeated.
 */
#include "core/ranked_entries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/fuzzy_match.h"

namespace {

// The radix sort against std::sort by (score, entry index), over rows in
// shuffled order with negative scores, ties, keys that leave bytes 0 and
// rows that do not match.
TEST(ranked_entries, the_sort_equals_an_ordering_by_score_then_index) {
    std::mt19937 random(7);
    int const score_ranges[] = {0, 3, 300, 70000, 1 << 30};
    for (int round = 0; round < 200; ++round) {
        int const count = static_cast<int>(random() % 700);
        int const range = score_ranges[round % 5];
        // Five spare rows make the vectors longer than count, so the sort has to go by count.
        std::vector<ranked_entry> rows(count + 5), scratch(count + 5);
        for (int i = 0; i < count; ++i) {
            // Range 3 gives a span of 7 and scores from -3 to 3. The arithmetic is 64-bit because
            // the span for 1 << 30 does not fit an int.
            int64_t const span = 2 * int64_t{range} + 1;
            int score = range ? static_cast<int>(static_cast<int64_t>(random() % span) - range) : 0;
            if (random() % 4 == 0) score = fuzzy_no_match;
            rows[i] = {score, i};
        }
        std::shuffle(rows.begin(), rows.begin() + count, random);
        std::vector<ranked_entry> expected(rows.begin(), rows.begin() + count);
        std::sort(expected.begin(), expected.end(), [](ranked_entry const& a, ranked_entry const& b) {
            // Entry indexes are distinct, so ties leave just one correct order and the rows can be
            // compared exactly.
            return a.score != b.score ? a.score < b.score : a.entry_index < b.entry_index;
        });
        int const matches = sort_ranked_entries(&rows, &scratch, count);
        ASSERT_EQ(std::vector<ranked_entry>(rows.begin(), rows.begin() + count), expected) << round;
        EXPECT_EQ(matches, std::count_if(expected.begin(), expected.end(),
                                         [](ranked_entry const& r) { return r.score != fuzzy_no_match; }));
    }
}

TEST(ranked_entries_threads, every_row_is_scored_once_on_the_pool) {
    task_pool pool(4);
    for (int count : {0, 1, 64, 65, 10000}) {
        std::vector<int> calls(count, 0);
        score_ranked_entries(&pool, count, [&](int i) { ++calls[i]; });
        EXPECT_EQ(std::count(calls.begin(), calls.end(), 1), count) << count;
    }
}

}  // namespace
