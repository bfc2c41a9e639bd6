#include "tandril/text/view/paragraphs.h"

#include <algorithm>

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/line_helpers.h"
#include "tandril/text/view/paragraph_lines.h"

namespace {

// Whether a line may join the paragraph of a first line whose comment-ness
// is `comment`; `both_ways` keeps text lines out of comment paragraphs and
// comment lines out of text paragraphs.
bool joins(TextBufferView const& view, int64_t point, bool comment, bool both_ways) {
    if (!comment && !both_ways) return true;
    return line_is_comment(view, point) == comment;
}

struct paragraph_rules {
    bool (*ends_paragraph)(TextBufferView const&, int64_t);
    bool wrapping;
};

SelectionRegion paragraph_with(TextBufferView const& view, SelectionRegion region, paragraph_rules rules) {
    int64_t const size = view.buffer->size();
    int64_t first = line_begin(view, region.begin());
    bool const comment = line_is_comment(view, first);
    bool const first_is_marker = rules.wrapping && starts_with_marker(view, first);
    if (!rules.ends_paragraph(view, first) && !first_is_marker) {
        while (first > 0) {
            int64_t const previous = line_begin(view, first - 1);
            if (rules.ends_paragraph(view, previous) || !joins(view, previous, comment, rules.wrapping)) break;
            first = previous;
            if (rules.wrapping && starts_with_marker(view, previous)) break;
        }
    }
    int64_t last = line_begin(view, region.end());
    if (!rules.ends_paragraph(view, last)) {
        while (line_end(view, last) < size) {
            int64_t const next = full_line_end(view, last);
            if (rules.ends_paragraph(view, next) || !joins(view, next, comment, rules.wrapping)) break;
            if (rules.wrapping && starts_with_marker(view, next)) break;
            last = next;
        }
    }
    return SelectionRegion(first, full_line_end(view, last));
}

SelectionSet expand_each(TextBufferView const& view, SelectionRegion (*around)(TextBufferView const&, SelectionRegion)) {
    SelectionSet result;
    for (SelectionRegion const& region : view.selection()) result.add(around(view, region));
    return result;
}

}  // namespace

SelectionRegion paragraph_around(TextBufferView const& view, SelectionRegion region) {
    return paragraph_with(view, region, {is_blank_line, false});
}

SelectionSet expand_to_paragraphs(TextBufferView const& view) { return expand_each(view, paragraph_around); }

SelectionRegion wrap_paragraph_around(TextBufferView const& view, SelectionRegion region) {
    return paragraph_with(view, region, {is_separator_line, true});
}

SelectionSet expand_to_wrap_paragraphs(TextBufferView const& view) { return expand_each(view, wrap_paragraph_around); }

SelectionSet paragraphs_to_wrap(TextBufferView const& view) {
    SelectionSet result;
    for (SelectionRegion const& region : view.selection()) {
        int64_t const limit = full_line_end(view, region.end());
        int64_t point = region.begin();
        // At least the paragraph at the start, so that a caret at the end of
        // the text still has its paragraph.
        do {
            SelectionRegion const paragraph = wrap_paragraph_around(view, SelectionRegion(point, point));
            if (!is_separator_line(view, paragraph.begin())) result.add(paragraph);
            point = std::max(paragraph.end(), point + 1);
        } while (point < limit);
    }
    return result;
}
