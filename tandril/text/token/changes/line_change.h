#pragma once
// LineChange: how one line of the current text differs from the reference
// text, as the gutter marks it.

#include <cstdint>
#include <vector>

class SelectionSet;

enum class LineChange : uint32_t {
    unchanged = 0,
    modified = 1,
    // The line starts inside inserted text: the line break before it is new.
    break_inserted_before = 2,
    // The line break that ends the line is inserted text.
    break_inserted_after = 3,
    // Both line breaks around the line are new.
    line_inserted = 4,
    // Whole reference lines were deleted right before the line.
    deleted_before = 5,
    // Deleted reference text that begins with a line feed follows the line.
    deleted_after = 6,
};

// Evens out the raw kinds of consecutive lines (`lines`, one region per
// kind): a line break inserted between two lines marks one of them, not
// both, and break kinds next to a modified line join the modification.
void smooth_line_changes(std::vector<LineChange>* kinds, SelectionSet const& lines);
