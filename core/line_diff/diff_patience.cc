/*
 * Anchors the comparison on lines that are unique in both ranges. File 1's lines are hashed, file
 * 2's are looked up among them, and the largest set of unique lines that rises in both files is
 * kept. The walk leaves those anchors and equal lines next to them unmarked and compares each gap
 * in the same way. The links between entries first give file 1's order and are then rewritten to
 * give the chosen sequence.
 */
#include "core/line_diff/diff_patience.h"

#include <limits>

#include "core/line_diff/diff_run.h"

namespace zgit {
namespace {

constexpr int64_t repeated = std::numeric_limits<int64_t>::max();

struct patience_entry {
    uint64_t key = 0;
    int64_t line1 = 0;  // 0: unused slot
    int64_t line2 = 0;  // 0: none yet; `repeated` when the line is not unique in either range
    patience_entry* next = nullptr;
    patience_entry* previous = nullptr;
};

struct patience_map {
    diff_array<patience_entry> entries;
    patience_entry* first = nullptr;
    patience_entry* last = nullptr;
    int64_t count = 0;
    bool shared = false;

    void insert(uint64_t key, int64_t line, int pass) {
        int64_t const slots = entries.size();
        // Neighbouring ids start two slots apart: with 8 slots, id 1 starts at 2, and id 5,
        // finding that taken, moves on to 3. At most half the slots are filled, so a probe meets
        // an empty one.
        int64_t slot = static_cast<int64_t>((key << 1) % static_cast<uint64_t>(slots));
        while (entries[slot].line1) {
            patience_entry& e = entries[slot];
            if (e.key != key) {
                if (++slot >= slots) slot = 0;
                continue;
            }
            if (pass == 2) shared = true;
            // A second sighting in either pass makes the line repeated. One that repeats in file 1
            // already has a non-zero line2, so pass 2 cannot turn it into an anchor.
            e.line2 = pass == 1 || e.line2 ? repeated : line;
            return;
        }
        if (pass == 2) return;
        patience_entry& e = entries[slot];
        e.line1 = line;
        e.key = key;
        if (!first) first = &e;
        if (last) {
            last->next = &e;
            e.previous = last;
        }
        last = &e;
        ++count;
    }
};

// The first element of the longest increasing sequence, linked through
// `next`; null when no line is unique in both ranges.
bool longest_sequence(patience_map* map, patience_entry** result) {
    diff_array<patience_entry*> sequence;
    if (!sequence.allocate(map->count, false)) return false;
    int64_t longest = 0;
    // sequence[k] ends a rising run of k + 1 entries with the smallest line2 found so far. Values
    // 3, 1, 2 store 3, replace it with 1, then put 2 behind it, so the result is 1, 2.
    for (patience_entry* e = map->first; e; e = e->next) {
        if (!e->line2 || e->line2 == repeated) continue;
        int64_t lo = -1, hi = longest;
        while (lo + 1 < hi) {
            int64_t const mid = lo + (hi - lo) / 2;
            if (sequence[mid]->line2 > e->line2)
                hi = mid;
            else
                lo = mid;
        }
        // Overwrites the file-order link; the loop follows `next`, which is rewritten only after
        // it has ended.
        e->previous = lo < 0 ? nullptr : sequence[lo];
        sequence[lo + 1] = e;
        if (lo + 1 == longest) ++longest;
    }
    *result = nullptr;
    if (!longest) return true;
    patience_entry* e = sequence[longest - 1];
    e->next = nullptr;
    while (e->previous) {
        e->previous->next = e;
        e = e->previous;
    }
    *result = e;
    return true;
}

bool same(diff_pair const& pair, int64_t line1, int64_t line2) {
    return pair.file1.key(line1 - 1) == pair.file2.key(line2 - 1);
}

int walk_sequence(diff_pair* pair, uint64_t flags, patience_entry const* first, int64_t line1, int64_t count1,
                  int64_t line2, int64_t count2) {
    int64_t const end1 = line1 + count1, end2 = line2 + count2;
    for (;;) {
        int64_t next1 = end1, next2 = end2;
        if (first) {
            next1 = first->line1;
            next2 = first->line2;
            while (next1 > line1 && next2 > line2 && same(*pair, next1 - 1, next2 - 1)) --next1, --next2;
        }
        while (line1 < next1 && line2 < next2 && same(*pair, line1, line2)) ++line1, ++line2;
        // A gap leaves out at least one anchor, so it is smaller than the range and the recursion
        // ends.
        if ((next1 > line1 || next2 > line2) &&
            diff_patience_range(pair, flags, line1, next1 - line1, line2, next2 - line2) < 0)
            return -1;
        if (!first) return 0;
        // Goes to the end of a block of adjacent anchors, as there is no gap between them.
        while (first->next && first->next->line1 == first->line1 + 1 && first->next->line2 == first->line2 + 1)
            first = first->next;
        line1 = first->line1 + 1;
        line2 = first->line2 + 1;
        first = first->next;
    }
}

}  // namespace

int diff_patience_range(diff_pair* pair, uint64_t flags, int64_t line1, int64_t count1, int64_t line2, int64_t count2) {
    if (count1 == 0 || count2 == 0) {
        pair->file1.mark_changed(line1, count1);
        pair->file2.mark_changed(line2, count2);
        return 0;
    }
    patience_map map;
    if (!map.entries.allocate(2 * count1, true)) return -1;
    // File 1 must go in first, since pass 2 only updates existing entries.
    for (int64_t i = 0; i < count1; ++i) map.insert(pair->file1.key(line1 - 1 + i), line1 + i, 1);
    for (int64_t i = 0; i < count2; ++i) map.insert(pair->file2.key(line2 - 1 + i), line2 + i, 2);
    if (!map.shared) {
        pair->file1.mark_changed(line1, count1);
        pair->file2.mark_changed(line2, count2);
        return 0;
    }
    patience_entry* first = nullptr;
    if (!longest_sequence(&map, &first)) return -1;
    if (!first) return diff_fall_back(pair, flags, line1, count1, line2, count2);
    // `first` points into the map, which outlives the walk and its nested calls.
    return walk_sequence(pair, flags, first, line1, count1, line2, count2);
}

}  // namespace zgit
