#pragma once
// interval_set: disjoint half-open integer ranges that follow insertions and
// deletions of the text or items they cover.

#include <cstdint>
#include <iosfwd>
#include <vector>

// [begin, end); empty when begin >= end.
struct interval {
    int begin;
    int end;
};

inline bool operator==(interval a, interval b) { return a.begin == b.begin && a.end == b.end; }
inline bool operator!=(interval a, interval b) { return !(a == b); }

// {larger begin, smaller end}: empty when the two do not overlap.
interval intersect(interval a, interval b);

class interval_set {
public:
    interval_set() = default;
    // The intervals should come sorted and disjoint; any others are sorted
    // and merged as add() would, and empty ones dropped.
    explicit interval_set(std::vector<interval> intervals);

    // Overlapping and touching intervals merge; nothing when a >= b.
    void add(int a, int b);
    // Cuts [a, b) out, splitting an interval that holds it; nothing when a >= b.
    void remove(int a, int b);
    void clear() { intervals_.clear(); }

    bool contains(int x) const;
    // Length of the parts of the set inside [a, b).
    int64_t covered_length(int a, int b) const;
    int64_t total_length() const;
    bool empty() const { return intervals_.empty(); }
    std::vector<interval> const& intervals() const { return intervals_; }

    // n units were inserted at a. An interval running across a is split
    // around the new units, which it does not cover; intervals from a on move
    // up. Nothing when n <= 0.
    void insert_space(int a, int n);
    // The n units at [a, a + n) were removed; what followed moves down and
    // intervals that come to touch merge. Nothing when n <= 0.
    void erase_space(int a, int n);

    friend bool operator==(interval_set const& a, interval_set const& b) {
        return a.intervals_ == b.intervals_;
    }
    friend bool operator!=(interval_set const& a, interval_set const& b) { return !(a == b); }
    // [(1,3), (5,9)]
    friend std::ostream& operator<<(std::ostream& out, interval_set const& set);

private:
    // Sorted by begin; each end lies below the next begin.
    std::vector<interval> intervals_;
};
