#pragma once
// Rows of a filtered list as the ranking orders them: each entry's score
// (lower is better, fuzzy_no_match for none) and its index, scored on the
// task pool and sorted by a stable radix sort, ties in entry order.

#include <cstdint>
#include <vector>

#include "core/parallel_for.h"
#include "core/task_pool.h"

struct ranked_entry {
    int32_t score;
    int32_t entry_index;
    friend bool operator==(ranked_entry const&, ranked_entry const&) = default;
};

// Calls score(i) for each of the first `count` rows, in tasks of 64 rows on
// the pool (on the calling thread without one, or for few rows).
template <class Score>
void score_ranked_entries(task_pool* pool, int count, Score const& score) {
    constexpr int grain = 64;
    if (!pool || count <= grain) {
        for (int i = 0; i < count; ++i) score(i);
        return;
    }
    parallel_for<grain>(pool, 0, count, score);
}

// Stable LSD radix passes over a 32-bit key of the first `count` rows, 8
// bits at a time; a pass whose byte is 0 in every key is skipped. `scratch`
// holds at least `count` rows.
template <class Key>
void radix_sort_ranked_entries(std::vector<ranked_entry>* rows, std::vector<ranked_entry>* scratch, int count,
                               Key key) {
    uint32_t counts[4][256] = {};
    for (int i = 0; i < count; ++i) {
        uint32_t const k = key((*rows)[i]);
        for (int pass = 0; pass < 4; ++pass) ++counts[pass][k >> (8 * pass) & 0xff];
    }
    for (int pass = 0; pass < 4; ++pass) {
        if (counts[pass][0] == static_cast<uint32_t>(count)) continue;
        uint32_t offset = 0;
        for (uint32_t& c : counts[pass]) {
            uint32_t const n = c;
            c = offset;
            offset += n;
        }
        for (int i = 0; i < count; ++i) {
            ranked_entry const& row = (*rows)[i];
            (*scratch)[counts[pass][key(row) >> (8 * pass) & 0xff]++] = row;
        }
        std::swap_ranges(scratch->begin(), scratch->begin() + count, rows->begin());
    }
}

// Restores entry order, then orders the rows by score (negative scores
// first), ties by entry index. Returns how many rows lead before the first
// that does not match.
int sort_ranked_entries(std::vector<ranked_entry>* rows, std::vector<ranked_entry>* scratch, int count);
