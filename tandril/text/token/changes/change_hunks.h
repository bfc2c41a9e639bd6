#pragma once
// Hunks: runs of consecutive lines that differ from the reference text, as
// a change tracker marks them, and the regions of the text that were
// inserted or next to which reference text was deleted. Meaningful only
// while the tracker follows the storage's text.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tandril/text/token/selection/selection_region.h"
#include "tandril/text/token/selection/selection_set.h"

class ChangeTracker;
class TokenStorage;

// What the inline diff needs to know of a hunk's ends.
struct hunk_record {
    int64_t lines = 0;
    // The last line only marks deleted lines before it: the hunk ends at
    // that line's start.
    bool ends_at_deleted_before = false;
    // The first line only marks deleted text after it: the hunk starts at
    // that line's end.
    bool starts_at_deleted_after = false;

    friend bool operator==(hunk_record const&, hunk_record const&) = default;
};

// The region widened to whole lines and then over the changed lines before
// and after it; it ends at the start of the first unchanged line, or at the
// size.
SelectionRegion changed_lines_extent(TokenStorage const& storage, ChangeTracker const& tracker,
                                     SelectionRegion const& region);

// The hunks of the changed lines around the region, in order, with one
// record each when `records` is given (it is refilled).
SelectionSet change_hunks(TokenStorage const& storage, ChangeTracker const& tracker, SelectionRegion const& region,
                          std::vector<hunk_record>* records = nullptr);

// Where the last reference piece before piece `index` ends in the
// reference; 0 when there is none.
uint64_t reference_end_before(ChangeTracker const& tracker, size_t index);

// The inserted stretches of the text, and empty regions where reference
// text was deleted, merged.
void modified_regions(ChangeTracker const& tracker, SelectionSet* out);
