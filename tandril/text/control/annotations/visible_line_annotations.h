#pragma once
// The plug-ins' annotations of a view's visible text, by line: every
// annotation record of the region sets that carry them, in the sets' order
// and then the records', grouped by the line that holds its text point.
// The first of a line shows inline; the popup of a line lists them all.

#include <cstdint>
#include <vector>

#include "core/ref_counted.h"
#include "tandril/text/token/buffer/region_entry.h"

class TextBufferView;

struct line_annotation {
    // The set the record belongs to (its colour and callbacks); sets are
    // never changed once made, so this one stays as it is.
    SP<region_annotations> set;
    size_t index = 0;

    region_annotation const& record() const { return set->entries[index]; }
};

struct annotated_line {
    int64_t row = 0;
    std::vector<line_annotation> annotations;
};

// Lines in the order their first annotation comes.
std::vector<annotated_line> visible_line_annotations(TextBufferView& view);
