/*
 * Keeps a set of integers as half-open intervals, sorted by begin, none empty and no two
 * overlapping or touching. Because begins and ends both rise along the list, the operations find
 * their place by binary search and then change or walk only the intervals from there on. Each edit
 * restores that form before it returns, which the next search relies on.
 */
#include "core/interval_set.h"

#include <algorithm>
#include <ostream>
#include <utility>

interval intersect(interval a, interval b) {
    // Without an overlap the result has begin >= end: [0,3) and [5,8) give {5,3}.
    return {std::max(a.begin, b.begin), std::min(a.end, b.end)};
}

namespace {

bool sorted_and_disjoint(std::vector<interval> const& list) {
    for (size_t k = 0; k < list.size(); ++k) {
        if (list[k].begin >= list[k].end) return false;
        // Touching intervals fail as well, so that the constructor merges them.
        if (k > 0 && list[k - 1].end >= list[k].begin) return false;
    }
    return true;
}

}  // namespace

interval_set::interval_set(std::vector<interval> intervals) {
    if (sorted_and_disjoint(intervals)) {
        intervals_ = std::move(intervals);
        return;
    }
    std::sort(intervals.begin(), intervals.end(),
              [](interval x, interval y) { return x.begin < y.begin; });
    // After sorting, a new interval can only meet the last one kept. [4,6), [1,3), [3,5) becomes
    // [1,3), then [1,5), then [1,6).
    for (interval v : intervals) {
        if (v.begin >= v.end) continue;
        if (!intervals_.empty() && intervals_.back().end >= v.begin) {
            intervals_.back().end = std::max(intervals_.back().end, v.end);
        } else {
            intervals_.push_back(v);
        }
    }
}

void interval_set::add(int a, int b) {
    if (a >= b) return;
    // Intervals ending below a stay apart; those beginning at or below b merge.
    auto first = std::partition_point(intervals_.begin(), intervals_.end(),
                                      [a](interval v) { return v.end < a; });
    auto last = std::partition_point(first, intervals_.end(), [b](interval v) { return v.begin <= b; });
    if (first == last) {
        intervals_.insert(first, {a, b});
        return;
    }
    first->begin = std::min(first->begin, a);
    // The last merged interval has the largest end. Adding [2,5) to [0,2), [5,7) selects both,
    // since touching counts, and leaves [0,7).
    first->end = std::max(last[-1].end, b);
    intervals_.erase(first + 1, last);
}

void interval_set::remove(int a, int b) {
    if (a >= b) return;
    auto first = std::partition_point(intervals_.begin(), intervals_.end(),
                                      [a](interval v) { return v.end <= a; });
    auto last = std::partition_point(first, intervals_.end(), [b](interval v) { return v.begin < b; });
    if (first == last) return;
    // Both remainders are copied before any slot is overwritten, as first and last[-1] may be the
    // same interval. Either one is empty when the removed range reaches past that side.
    interval head = {first->begin, a};
    interval tail = {b, last[-1].end};
    // Keep the slots of the pieces that survive and drop the rest.
    auto out = first;
    if (head.begin < head.end) *out++ = head;
    if (tail.begin < tail.end) {
        if (out == last) {
            // One interval held all of [a, b): it splits in two.
            intervals_.insert(last, tail);
            return;
        }
        *out++ = tail;
    }
    // Removing [2,10) from [0,4), [6,8), [9,12) writes [0,2) and [10,12) into the first two slots
    // and drops the third.
    intervals_.erase(out, last);
}

bool interval_set::contains(int x) const {
    // Finds the first interval ending after x; an interval's own end is not contained.
    auto at = std::partition_point(intervals_.begin(), intervals_.end(),
                                   [x](interval v) { return v.end <= x; });
    return at != intervals_.end() && at->begin <= x;
}

int64_t interval_set::covered_length(int a, int b) const {
    int64_t length = 0;
    if (a >= b) return 0;
    auto it = std::partition_point(intervals_.begin(), intervals_.end(),
                                   [a](interval v) { return v.end <= a; });
    for (; it != intervals_.end() && it->begin < b; ++it) {
        interval part = intersect(*it, {a, b});
        // Widened before subtracting, since the length of an int interval may not fit an int. The
        // loop bounds ensure that each part is non-empty.
        length += int64_t{part.end} - part.begin;
    }
    return length;
}

int64_t interval_set::total_length() const {
    int64_t length = 0;
    for (interval v : intervals_) length += int64_t{v.end} - v.begin;
    return length;
}

void interval_set::insert_space(int a, int n) {
    if (n <= 0) return;
    auto it = std::partition_point(intervals_.begin(), intervals_.end(),
                                   [a](interval v) { return v.end <= a; });
    if (it == intervals_.end()) return;
    // Space inside an interval splits it, leaving the new space uncovered: four cells kept of
    // [0,10) with a = 4, n = 3 give [0,4), [7,13). One ending at a stays, one beginning at a moves
    // whole.
    if (it->begin < a) {
        interval tail = {a, it->end};
        it->end = a;
        // Inserting may reallocate, so the iterator is taken anew; it points at the tail, which
        // moves with the rest.
        it = intervals_.insert(it + 1, tail);
    }
    for (; it != intervals_.end(); ++it) {
        it->begin += n;
        it->end += n;
    }
}

void interval_set::erase_space(int a, int n) {
    if (n <= 0) return;
    remove(a, a + n);
    // Nothing is left inside [a, a + n): everything from a on began at or
    // after a + n.
    auto it = std::partition_point(intervals_.begin(), intervals_.end(),
                                   [a](interval v) { return v.begin < a; });
    auto first_moved = it;
    for (; it != intervals_.end(); ++it) {
        it->begin -= n;
        it->end -= n;
    }
    // Only the interval ending at a can meet the first one moved onto a.
    if (first_moved != intervals_.begin() && first_moved != intervals_.end() &&
        first_moved[-1].end == first_moved->begin) {
        // Erasing 3 at 5 from [0,5), [8,12) moves the second to [5,9), and the two join as [0,9).
        first_moved[-1].end = first_moved->end;
        intervals_.erase(first_moved);
    }
}

std::ostream& operator<<(std::ostream& out, interval_set const& set) {
    // Prints like [(1,3), (5,8)], and [] for an empty set.
    out << '[';
    char const* separator = "";
    for (interval v : set.intervals_) {
        out << separator << '(' << v.begin << ',' << v.end << ')';
        separator = ", ";
    }
    return out << ']';
}
