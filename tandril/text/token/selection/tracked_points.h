#pragma once
// TrackedPoints: numbered positions that follow every edit of a document,
// the ends of a snippet's fields. Fields name their regions by point ids, so
// the regions can be rebuilt from the points however the text around them
// changed.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "tandril/text/token/selection/selection_set.h"

class batched_edit_list;

struct tracked_point {
    int64_t position = -1;
    uint32_t id = 0xFFFFFFFF;
    // Set only for the points of the current snippet field: text typed at a
    // sticky point goes in front of it.
    uint8_t sticky = 0;
};

inline bool operator==(tracked_point const& x, tracked_point const& y) {
    return x.position == y.position && x.id == y.id && x.sticky == y.sticky;
}

// The ids of a region's two ends, in the region's a, b order.
using point_id_pair = std::pair<uint32_t, uint32_t>;

class TrackedPoints {
public:
    TrackedPoints() = default;

    // Adds one point per position, as one block in the given order, after
    // the last point at or before the first position (a binary search over
    // the stored order; the block is not sorted). The points get consecutive
    // ids; returns the first. Nothing is added for no positions.
    uint32_t add(std::vector<int64_t> const& positions);
    // The point with that id, or a shared placeholder at position -1 with the
    // all-ones id.
    tracked_point const& find(uint32_t id) const;
    // Marks the point with that id; nothing for an unknown id.
    void set_sticky(uint32_t id, uint8_t sticky);
    void clear();

    // delta > 0: delta characters inserted at pos; delta < 0: -delta erased
    // from pos. Points at an insertion point stay in front of the new text,
    // unless stay is clear and one of them is sticky: from that one on, in
    // stored order, they move behind it.
    void shift(int64_t pos, int64_t delta, bool stay);
    // shift() for each entry of the list, in the order the edits were made.
    void apply_changes(batched_edit_list const& edits);

    // One region per pair, {position of the first id, position of the
    // second}, added (so merged) into a new set.
    SelectionSet regions(std::vector<point_id_pair> const& pairs) const;

    std::vector<tracked_point> const& points() const { return points_; }
    int32_t next_id() const { return next_id_; }

    friend bool operator==(TrackedPoints const& x, TrackedPoints const& y) {
        return x.next_id_ == y.next_id_ && x.points_ == y.points_;
    }
    friend bool operator!=(TrackedPoints const& x, TrackedPoints const& y) { return !(x == y); }

private:
    // Where the point with that id is stored; the point count when none.
    size_t index_of(uint32_t id) const;

    std::vector<tracked_point> points_;
    // By id: where that point is stored. Ids run from 0 to next_id_ - 1 and
    // are never removed one by one, so every id below next_id_ has a point.
    std::vector<uint32_t> index_by_id_;
    // The highest position of any point, -1 when there is none: edits behind
    // it move nothing, which is every edit of an expansion at many carets.
    int64_t highest_ = -1;
    int32_t next_id_ = 0;
};
