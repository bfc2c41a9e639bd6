#pragma once
// The edits of one multi-selection command, collected so that every set of
// regions that follows the text is moved once by the whole list instead of
// once per edit.

#include <cstddef>
#include <cstdint>
#include <vector>

// One edit: its position and a word holding the signed length change in the
// low 63 bits (two's complement; > 0 inserted characters, <= 0 erased
// characters starting at the position) and the stay flag in the top bit.
struct batched_edit {
    int64_t position = 0;
    uint64_t word = 0;

    int64_t length_change() const { return static_cast<int64_t>(word << 1) >> 1; }
    bool stay() const { return (word >> 63) != 0; }
};

// Entries in the order the edits were made. A command edits from its last
// selection to its first, so positions descend and each one holds in the
// text as it was before the first edit of the list. One place may take
// several edits in a row; what is erased at a place ends at or before the
// place above it.
class batched_edit_list {
public:
    // The change must fit in 63 bits; document positions always do.
    void add(int64_t position, int64_t length_change, bool stay);
    void clear() {
        entries_.clear();
        sums_before_.clear();
        total_ = 0;
    }

    bool empty() const { return entries_.empty(); }
    std::vector<batched_edit> const& entries() const { return entries_; }
    // The sum of the length changes of the entries from k to the last; kept
    // as the list grows, since every set that follows the text asks for it.
    int64_t change_from(size_t k) const { return k < sums_before_.size() ? total_ - sums_before_[k] : 0; }

private:
    std::vector<batched_edit> entries_;
    // Of each entry: the sum of the changes of the entries before it.
    std::vector<int64_t> sums_before_;
    int64_t total_ = 0;
};
