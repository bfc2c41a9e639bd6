#pragma once
// The plug-ins' annotations of a view's visible text, by line: every
// annotation record of the region sets that carry them, in the sets' order
// and then the records', grouped by the line that holds its text point.
// The first of a line shows inline; the popup of a line lists them all.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/ref_counted.h"
#include "tandril/text/token/buffer/region_entry.h"

class TextBuffer;
class TextBufferView;
class TokenStorage;

struct line_annotation {
    // The set the record belongs to (its colour and callbacks); sets are
    // never changed once made, so this one stays as it is.
    SP<region_annotations> set;
    size_t index = 0;

    region_annotation const& record() const { return set->entries[index]; }
};

struct annotated_line {
    int64_t row = 0;
    // Where the line ends, before its line break.
    int64_t end = 0;
    std::vector<line_annotation> annotations;
};

// The line of each text point asked, kept while the buffer's text stays as
// it is: every scroll asks again for the lines of the annotations in view.
class annotation_line_memo {
public:
    struct line {
        int64_t row = 0;
        int64_t end = 0;
    };
    line of(TextBuffer const& buffer, int64_t point);

private:
    TextBuffer const* buffer_ = nullptr;
    TokenStorage const* storage_ = nullptr;
    uint32_t change_count_ = 0;
    std::unordered_map<int64_t, line> lines_;
};

// Lines in the order their first annotation comes.
std::vector<annotated_line> visible_line_annotations(TextBufferView& view, annotation_line_memo* memo);
