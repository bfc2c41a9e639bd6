/*
 * Stores points in a vector and finds them by id through a second vector of indices, which has to
 * be renewed whenever points are inserted. Edits change positions in place, so ids and indices
 * survive them. The highest position is kept up to date by both additions and edits, letting an
 * edit behind it return without a loop.
 */
#include "tandril/text/token/selection/tracked_points.h"

#include <algorithm>

#include "tandril/text/token/selection/batched_edit_list.h"

namespace {

tracked_point const missing_point{};

}  // namespace

uint32_t TrackedPoints::add(std::vector<int64_t> const& positions) {
    uint32_t const first_id = static_cast<uint32_t>(next_id_);
    if (positions.empty()) return first_id;
    auto place = std::upper_bound(points_.begin(), points_.end(), positions.front(),
                                  [](int64_t p, tracked_point const& point) { return p < point.position; });
    std::vector<tracked_point> block;
    block.reserve(positions.size());
    uint32_t id = first_id;
    for (int64_t p : positions) {
        block.push_back({p, id++, 0});
        highest_ = std::max(highest_, p);
    }
    // Taken before the insertion, which invalidates the iterator.
    auto const from = static_cast<size_t>(place - points_.begin());
    points_.insert(place, block.begin(), block.end());
    next_id_ = static_cast<int32_t>(id);
    // The block and every point stored behind it have moved.
    index_by_id_.resize(id);
    for (size_t i = from; i < points_.size(); ++i) index_by_id_[points_[i].id] = static_cast<uint32_t>(i);
    return first_id;
}

// The reference points into the vector, so a later add or clear can invalidate it.
tracked_point const& TrackedPoints::find(uint32_t id) const {
    size_t const i = index_of(id);
    return i < points_.size() ? points_[i] : missing_point;
}

void TrackedPoints::set_sticky(uint32_t id, uint8_t sticky) {
    size_t const i = index_of(id);
    if (i < points_.size()) points_[i].sticky = sticky;
}

size_t TrackedPoints::index_of(uint32_t id) const {
    return id < index_by_id_.size() ? index_by_id_[id] : points_.size();
}

// Ids restart at 0, so pairs held from before would name the new points.
void TrackedPoints::clear() {
    points_.clear();
    index_by_id_.clear();
    highest_ = -1;
    next_id_ = 0;
}

void TrackedPoints::shift(int64_t pos, int64_t delta, bool stay) {
    // An erasure moves only points beyond pos, so one starting at the highest point has no effect;
    // an insertion there may still move sticky points.
    if (delta == 0 || pos > highest_ || (delta < 0 && pos == highest_)) return;
    highest_ = -1;
    if (delta < 0) {
        for (tracked_point& p : points_) {
            // Erasing 3 at 4 sends a point at 6 to 4 and one at 9 to 6.
            if (p.position > pos) p.position = p.position < pos - delta ? pos : p.position + delta;
            highest_ = std::max(highest_, p.position);
        }
        return;
    }
    bool moving = false;  // a sticky point at pos has gone behind the text
    for (tracked_point& p : points_) {
        if (p.position > pos) {
            p.position += delta;
        } else if (p.position == pos) {
            // Inserting 2 at 5 with plain, sticky, plain points there gives 5, 7, 7; with stay set
            // all three remain at 5.
            if (!moving && p.sticky == 1 && !stay) moving = true;
            if (moving) p.position += delta;
        }
        highest_ = std::max(highest_, p.position);
    }
}

void TrackedPoints::apply_changes(batched_edit_list const& edits) {
    for (batched_edit const& e : edits.entries()) shift(e.position, e.length_change(), e.stay());
}

SelectionSet TrackedPoints::regions(std::vector<point_id_pair> const& pairs) const {
    SelectionSet set;
    set.reserve(pairs.size());
    // Merging can leave fewer regions than pairs, so indices need not match; an unknown id
    // contributes position -1.
    for (point_id_pair const& pair : pairs)
        set.add(SelectionRegion(find(pair.first).position, find(pair.second).position));
    return set;
}
