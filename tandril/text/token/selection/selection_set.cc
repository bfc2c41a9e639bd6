#include "tandril/text/token/selection/selection_set.h"

#include <algorithm>
#include <utility>

#include "core/binary_stream.h"
#include "core/dcheck.h"
#include "core/value.h"
#include "tandril/text/token/selection/batched_edit_list.h"
#include "tandril/text/token/selection/check_selection_set.h"

namespace {

// The counter wraps instead of overflowing; views only compare it.
void raise(int32_t& counter, uint32_t by) {
    counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + by);
}

// Whether x lies wholly before y for the merging insert: a caret needs a gap
// to stay apart from its neighbour, two non-empty regions may touch.
bool wholly_before(SelectionRegion const& x, SelectionRegion const& y) {
    if (x.empty() || y.empty()) return x.end() < y.begin();
    return x.end() <= y.begin();
}

// Sets the region's begin and end, keeping its orientation.
void set_ends(SelectionRegion& r, int64_t begin, int64_t end) {
    if (r.reversed()) {
        r.a = end;
        r.b = begin;
    } else {
        r.a = begin;
        r.b = end;
    }
}

void insert_into(SelectionRegion& r, int64_t pos, int64_t length, bool stay) {
    if (r.empty()) {
        if (stay ? pos < r.a : pos <= r.a) r.a = r.b = r.a + length;
        return;
    }
    int64_t begin = r.begin(), end = r.end();
    if (pos <= begin) begin += length;
    if (pos < end) end += length;
    set_ends(r, begin, end);
}

int64_t erased_end(int64_t x, int64_t lo, int64_t hi) {
    if (x < lo) return x;
    if (x <= hi) return lo;
    return x - (hi - lo);
}

void erase_from(SelectionRegion& r, int64_t lo, int64_t hi) {
    r.a = erased_end(r.a, lo, hi);
    r.b = erased_end(r.b, lo, hi);
}

// One edit: change > 0 inserts that many characters at pos, otherwise
// -change characters are erased from pos.
void apply_edit(SelectionRegion& r, int64_t pos, int64_t change, bool stay) {
    if (change > 0)
        insert_into(r, pos, change, stay);
    else
        erase_from(r, pos, pos - change);
}

bool end_below(SelectionRegion const& r, int64_t p) { return r.end() < p; }

// Whether a region from `it` on, up to the first that begins after r, meets r.
bool touches_from(SelectionSet::const_iterator it, SelectionSet::const_iterator last, SelectionRegion const& r) {
    for (; it != last && it->begin() <= r.end(); ++it)
        if (it->touches(r)) return true;
    return false;
}

}  // namespace

SelectionSet::SelectionSet(SelectionRegion r) { add(r); }

SelectionSet::SelectionSet(SelectionRegion const* regions, size_t count) {
    for (size_t i = 0; i < count; ++i) add(regions[i]);
}

SelectionSet::SelectionSet(std::vector<SelectionRegion> const& regions) { add_all(regions); }

// Only the neighbours of the added region are checked: a set shifted by
// edits or filled by push_back may be out of the merged order elsewhere.
void SelectionSet::add(SelectionRegion r) {
    raise(change_counter_, 1);
    size_t const index = merge_in(r);
    CORVANE_DCHECK(check_selection_order(*this, index == 0 ? 0 : index - 1, index + 2));
}

size_t SelectionSet::merge_in(SelectionRegion r) {
    if (regions_.empty() || r.begin() > regions_.back().end()) {
        regions_.push_back(r);
        return regions_.size() - 1;
    }
    auto [first, last] = std::equal_range(regions_.begin(), regions_.end(), r, wholly_before);
    size_t const index = static_cast<size_t>(first - regions_.begin());
    if (first == last) {
        regions_.insert(first, r);
        return index;
    }
    SelectionRegion merged = r;
    for (auto it = first; it != last; ++it) merged = merged.cover(*it);
    merged.xpos = r.xpos;
    *first = merged;
    regions_.erase(first + 1, last);
    return index;
}

void SelectionSet::add_all(std::vector<SelectionRegion> const& regions) {
    for (SelectionRegion const& r : regions) add(r);
}

void SelectionSet::push_back(SelectionRegion r) {
    raise(change_counter_, 1);
    regions_.push_back(r);
}

void SelectionSet::replace_at(uint32_t index, SelectionRegion r) {
    raise(change_counter_, 1);
    regions_[index] = r;
}

void SelectionSet::erase(const_iterator position) {
    raise(change_counter_, 1);
    regions_.erase(position);
}

void SelectionSet::erase(const_iterator first, const_iterator last) {
    raise(change_counter_, 1);
    regions_.erase(first, last);
}

void SelectionSet::erase_empty() {
    raise(change_counter_, 1);
    std::erase_if(regions_, [](SelectionRegion const& r) { return r.empty(); });
}

void SelectionSet::clear() {
    raise(change_counter_, 1);
    regions_.clear();
}

void SelectionSet::subtract(SelectionRegion r, bool split, bool caret_after) {
    raise(change_counter_, 1);
    if (regions_.empty()) return;
    int64_t const lo = r.begin(), hi = r.end();
    auto const start = std::lower_bound(regions_.begin(), regions_.end(), lo, end_below);
    size_t const first_touched = static_cast<size_t>(start - regions_.begin());
    size_t i = first_touched;
    while (i < regions_.size() && regions_[i].begin() <= hi) {
        SelectionRegion& q = regions_[i];
        int64_t const q_begin = q.begin(), q_end = q.end();
        if (r.contains(q)) {
            regions_.erase(regions_.begin() + static_cast<std::ptrdiff_t>(i));
            if (caret_after && (i == regions_.size() || regions_[i].begin() > hi)) {
                add(SelectionRegion(hi, hi));
                return;
            }
            continue;
        }
        if (q_begin < lo && hi < q_end) {
            if (!split) return;
            q = SelectionRegion(q_begin, lo);
            add(SelectionRegion(hi, q_end));
            return;
        }
        if (q_begin == lo) {
            set_ends(q, hi, q_end);
            q.xpos = -1.0;
        } else if (q.contains(lo)) {
            set_ends(q, q_begin, lo);
            q.xpos = -1.0;
        } else if (q.contains(hi)) {
            set_ends(q, hi, q_end);
            q.xpos = -1.0;
        }
        ++i;
    }
    CORVANE_DCHECK(check_selection_order(*this, first_touched == 0 ? 0 : first_touched - 1, i + 1));
}

void SelectionSet::clamp(int64_t lo, int64_t hi) {
    raise(change_counter_, 2);
    auto clamped = [lo, hi](int64_t x) {
        if (x < lo) x = lo;
        return x > hi ? hi : x;
    };
    for (SelectionRegion& r : regions_) {
        r.a = clamped(r.a);
        r.b = clamped(r.b);
    }
    drop_repeats(false);
}

bool SelectionSet::contains(SelectionRegion const& r) const {
    auto it = std::lower_bound(regions_.begin(), regions_.end(), r.end(), end_below);
    return it != regions_.end() && it->contains(r);
}

bool SelectionSet::contains_all(std::vector<SelectionRegion> const& regions) const {
    auto from = regions_.begin();
    for (SelectionRegion const& r : regions) {
        from = std::lower_bound(from, regions_.end(), r.end(), end_below);
        if (from == regions_.end() || !from->contains(r)) return false;
    }
    return true;
}

bool SelectionSet::touches(SelectionRegion const& r) const {
    auto const first = std::lower_bound(regions_.begin(), regions_.end(), r.begin(), end_below);
    return touches_from(first, regions_.end(), r);
}

size_t SelectionSet::count_touching(SelectionSet const& other, std::vector<bool>* bits) const {
    if (bits) bits->assign(other.size(), false);
    size_t count = 0;
    auto from = regions_.begin();
    for (size_t i = 0; i < other.size(); ++i) {
        SelectionRegion const& r = other[i];
        from = std::lower_bound(from, regions_.end(), r.begin(), end_below);
        if (from == regions_.end()) break;
        bool const touching = touches_from(from, regions_.end(), r);
        if (touching) ++count;
        if (bits) (*bits)[i] = touching;
    }
    return count;
}

SelectionSet::const_iterator SelectionSet::lower_bound(int64_t p) const {
    return std::partition_point(regions_.begin(), regions_.end(),
                                [p](SelectionRegion const& r) { return r.begin() < p; });
}

SelectionSet::const_iterator SelectionSet::upper_bound(int64_t p) const {
    return std::partition_point(regions_.begin(), regions_.end(),
                                [p](SelectionRegion const& r) { return r.end() <= p; });
}

SelectionSet::iterator SelectionSet::lower_bound(int64_t p) {
    raise(change_counter_, 2);
    return regions_.begin() + (std::as_const(*this).lower_bound(p) - regions_.cbegin());
}

SelectionSet::iterator SelectionSet::upper_bound(int64_t p) {
    raise(change_counter_, 2);
    return regions_.begin() + (std::as_const(*this).upper_bound(p) - regions_.cbegin());
}

void SelectionSet::shift_for_insert(int64_t pos, int64_t length, bool stay, bool reset_xpos) {
    if (regions_.empty() || regions_.back().end() < pos) return;
    for (SelectionRegion& r : regions_) {
        insert_into(r, pos, length, stay);
        if (reset_xpos) r.xpos = -1.0;
    }
}

void SelectionSet::shift_for_erase(SelectionRegion erased, bool reset_xpos) {
    int64_t const lo = erased.begin(), hi = erased.end();
    for (SelectionRegion& r : regions_) erase_from(r, lo, hi);
    drop_repeats(reset_xpos);
}

void SelectionSet::apply_changes(batched_edit_list const& edits, std::optional<bool> stay_override, bool reset_xpos) {
    // Every region ends where shifting edit by edit would put it. The edits
    // come from the highest place down, so each position holds in the text
    // as it was before the list, and a region only needs the edits from the
    // first one at or before its end; once the last edit at a place lies
    // wholly in front of the region, every later one does too and only
    // moves it by their sum.
    auto const& entries = edits.entries();
    size_t const n = entries.size();
    size_t first = 0;  // the first entry at or before the current region's end
    for (size_t i = regions_.size(); i > 0; --i) {
        SelectionRegion& r = regions_[i - 1];
        while (first < n && entries[first].position > r.end()) ++first;
        for (size_t k = first; k < n; ++k) {
            int64_t const c = entries[k].position, d = entries[k].length_change();
            // The last edit of a place, wholly in front of the region: this
            // and the rest only move it. (An erasure ending at its begin does
            // not count: the begin would land on a later edit's place.)
            bool const last_here = k + 1 == n || entries[k + 1].position < c;
            bool const in_front = d > 0 ? c < r.begin() : c - d < r.begin();
            if (last_here && in_front) {
                r.a += edits.change_from(k);
                r.b += edits.change_from(k);
                break;
            }
            apply_edit(r, c, d, stay_override.value_or(entries[k].stay()));
        }
    }
    drop_repeats(reset_xpos);
}

void SelectionSet::drop_repeats(bool reset_xpos) {
    size_t kept = 0;
    for (size_t i = 0; i < regions_.size(); ++i) {
        if (kept > 0 && regions_[i] == regions_[kept - 1]) continue;
        regions_[kept] = regions_[i];
        if (reset_xpos) regions_[kept].xpos = -1.0;
        ++kept;
    }
    regions_.resize(kept);
}

void SelectionSet::append_or_add(SelectionRegion r) {
    // Appending only what add() would append keeps stored sets merged even
    // when their bytes were not: a caret repeated or resting on its
    // neighbour's end would otherwise stay, and be edited twice.
    if (regions_.empty() || wholly_before(regions_.back(), r))
        push_back(r);
    else
        add(r);
}

value to_value(SelectionSet const& set) {
    value_array items;
    items.reserve(set.size());
    for (SelectionRegion const& r : set) items.push_back(to_value(r));
    return value(std::move(items));
}

bool from_value(value const& v, SelectionSet* out) {
    if (v.kind() != vkARRAY) return false;
    out->clear();
    out->reserve(v.as_array().size());
    for (value const& item : v.as_array()) {
        SelectionRegion r;
        if (from_value(item, &r)) out->append_or_add(r);
    }
    CORVANE_DCHECK(check_selection_set(*out));
    return true;
}

binary_output_stream& operator<<(binary_output_stream& out, SelectionSet const& set) {
    out << static_cast<unsigned int>(set.size());
    for (SelectionRegion const& r : set) out << r;
    return out;
}

binary_input_stream& operator>>(binary_input_stream& in, SelectionSet& set) {
    unsigned int count = 0;
    in >> count;
    // A peer's count is not trusted for the allocation: only regions whose
    // bytes are there are read.
    constexpr unsigned long region_bytes = 24;
    unsigned long const present = std::min<unsigned long>(count, in.remaining() / region_bytes);
    set.clear();
    set.reserve(present);
    for (unsigned long i = 0; i < present; ++i) {
        SelectionRegion r;
        in >> r;
        set.append_or_add(r);
    }
    if (present < count) in.fail();
    CORVANE_DCHECK(check_selection_set(set));
    return in;
}
