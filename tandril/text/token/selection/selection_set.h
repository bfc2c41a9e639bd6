#pragma once
// SelectionSet: regions kept in ascending order, with a change counter that
// the modifying operations raise so that views can tell when to redraw.
//
// add() keeps the set merged: for neighbours r before s, r.end <= s.begin
// when both are non-empty (non-empty regions may touch) and r.end < s.begin
// when either is empty (a caret never shares its point with a neighbour).
// push_back and replace_at trust their callers to keep that order.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "tandril/text/token/selection/selection_region.h"

class batched_edit_list;
class binary_input_stream;
class binary_output_stream;
class value;

class SelectionSet {
public:
    using const_iterator = std::vector<SelectionRegion>::const_iterator;
    using iterator = std::vector<SelectionRegion>::iterator;

    SelectionSet() = default;
    explicit SelectionSet(SelectionRegion r);
    SelectionSet(SelectionRegion const* regions, size_t count);
    explicit SelectionSet(std::vector<SelectionRegion> const& regions);

    // The merging insert: r swallows every region it overlaps, and an empty
    // region touching or inside another is swallowed by it. The result keeps
    // r's orientation and r's xpos.
    void add(SelectionRegion r);
    void add_all(std::vector<SelectionRegion> const& regions);
    // Appends without merging or ordering.
    void push_back(SelectionRegion r);
    // Overwrites in place; no reordering.
    void replace_at(uint32_t index, SelectionRegion r);
    void erase(const_iterator position);
    void erase(const_iterator first, const_iterator last);
    void erase_empty();
    void clear();
    // Cuts r out of the set. A region strictly holding r is split in two only
    // when split is set. When caret_after is set and r swallowed regions
    // wholly, a caret is left at r's end unless a region starts there.
    void subtract(SelectionRegion r, bool split, bool caret_after);
    // Moves every end into [lo, hi] and drops regions equal to their
    // predecessor; raises the counter by two.
    void clamp(int64_t lo, int64_t hi);
    void reserve(size_t n) { regions_.reserve(n); }

    size_t size() const { return regions_.size(); }
    bool empty() const { return regions_.empty(); }
    SelectionRegion const& operator[](size_t i) const { return regions_[i]; }
    const_iterator begin() const { return regions_.begin(); }
    const_iterator end() const { return regions_.end(); }
    std::vector<SelectionRegion> const& regions() const { return regions_; }
    int32_t change_counter() const { return change_counter_; }

    // Whether one region of the set holds r, ends included.
    bool contains(SelectionRegion const& r) const;
    // Each of `regions`, which must be ascending, is contained.
    bool contains_all(std::vector<SelectionRegion> const& regions) const;
    // Whether some region meets r (shared ends count).
    bool touches(SelectionRegion const& r) const;
    // How many regions of `other` (ascending) touch this set. When bits is
    // given it is refilled with one bit per region of other: whether it does.
    size_t count_touching(SelectionSet const& other, std::vector<bool>* bits = nullptr) const;

    // The first region whose begin >= p, and the first whose end > p. The
    // mutable forms let the caller change the set, so they raise the counter
    // by two.
    const_iterator lower_bound(int64_t p) const;
    const_iterator upper_bound(int64_t p) const;
    iterator lower_bound(int64_t p);
    iterator upper_bound(int64_t p);

    // Shifting for edits; the counter is left alone. Insertion at a
    // non-empty region's begin moves the begin, at its end does not move the
    // end; a caret at the insertion point stays in front of the new text only
    // when stay is set. Ends inside an erased range collapse to its start.
    void shift_for_insert(int64_t pos, int64_t length, bool stay, bool reset_xpos);
    void shift_for_erase(SelectionRegion erased, bool reset_xpos);
    // Moves the regions by a whole list of edits at once, to where shifting
    // edit by edit would put them; each region visits only the edits that
    // reach it. stay_override, when given, replaces each entry's stay flag.
    void apply_changes(batched_edit_list const& edits, std::optional<bool> stay_override, bool reset_xpos);

    // Same regions, orientation included; xpos and the counter are ignored.
    friend bool operator==(SelectionSet const& x, SelectionSet const& y) { return x.regions_ == y.regions_; }
    friend bool operator!=(SelectionSet const& x, SelectionSet const& y) { return !(x == y); }

private:
    // Drops each region equal to the last one kept, and clears xpos when asked.
    void drop_repeats(bool reset_xpos);
    // add() without the counter; the index where r, or what swallowed it, is.
    size_t merge_in(SelectionRegion r);
    // Appends r when it lies wholly after the last region, else adds it.
    void append_or_add(SelectionRegion r);

    friend bool from_value(value const& v, SelectionSet* out);
    friend binary_input_stream& operator>>(binary_input_stream& in, SelectionSet& set);

    std::vector<SelectionRegion> regions_;
    int32_t change_counter_ = 0;
};

// An array of [a, b] pairs.
value to_value(SelectionSet const& set);
// False unless v is an array; elements that are not regions are skipped.
// The regions get xpos -1 and are merged as add() merges them.
bool from_value(value const& v, SelectionSet* out);

// An unsigned 32-bit count, then each region's 24 bytes. Reading sorts and
// merges regions that come out of order and keeps their xpos. A count larger
// than the bytes that follow fails the stream; the regions read in full are
// kept.
binary_output_stream& operator<<(binary_output_stream& out, SelectionSet const& set);
binary_input_stream& operator>>(binary_input_stream& in, SelectionSet& set);
