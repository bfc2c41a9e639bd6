/*
 * Grows regions to whole lines by walking outward from their first and last line until a rule
 * stops the walk. paragraph_with does this for every entry point, and a paragraph_rules value
 * chooses which lines end a paragraph and whether list items do. The functions that handle a whole
 * selection read one copy of the text for all its regions.
 */
#include "tandril/text/view/paragraphs.h"

#include <algorithm>

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/paragraph_lines.h"
#include "tandril/text/view/paragraph_text.h"

namespace {

struct paragraph_rules {
    // Also asked about the region's own outer lines: a walk does not start from a line that ends
    // paragraphs.
    bool (*ends_paragraph)(paragraph_text const&, int64_t);
    // Comment lines and text lines kept apart both ways, and list items
    // starting paragraphs.
    bool wrapping;
};

// Whether a line may join the paragraph of a first line whose comment-ness
// is `comment`.
bool joins(paragraph_text const& text, int64_t point, bool comment, paragraph_rules rules) {
    // No line can be refused here, so the character-by-character scope matching is skipped.
    if (!comment && !rules.wrapping) return true;
    return line_is_comment(text, point) == comment;
}

SelectionRegion paragraph_with(paragraph_text const& text, SelectionRegion region, paragraph_rules rules) {
    int64_t first = text.line_begin(region.begin());
    // The first line's kind governs both walks. Lines between the region's first and last line are
    // not tested, so they stay in whatever they are.
    bool const comment = line_is_comment(text, first);
    bool const first_is_marker = rules.wrapping && starts_with_marker(text, first);
    if (!rules.ends_paragraph(text, first) && !first_is_marker) {
        while (first > 0) {
            // first - 1 is the newline that closes the line above.
            int64_t const previous = text.line_begin(first - 1);
            if (rules.ends_paragraph(text, previous) || !joins(text, previous, comment, rules)) break;
            first = previous;
            // A list item above is the paragraph's first line.
            if (rules.wrapping && starts_with_marker(text, previous)) break;
        }
    }
    // A region that ends just after a newline has its end on the following line, so that line is
    // taken in too.
    int64_t last = text.line_begin(region.end());
    if (!rules.ends_paragraph(text, last)) {
        while (text.line_end(last) < text.size()) {
            int64_t const next = text.full_line_end(last);
            if (rules.ends_paragraph(text, next) || !joins(text, next, comment, rules)) break;
            if (rules.wrapping && starts_with_marker(text, next)) break;
            last = next;
        }
    }
    return SelectionRegion(first, text.full_line_end(last));
}

paragraph_rules const plain_rules{is_blank_line, false};
paragraph_rules const wrapping_rules{is_separator_line, true};

SelectionSet expand_each(TextBufferView const& view, paragraph_rules rules) {
    paragraph_text const text(*view.buffer);
    SelectionSet result;
    for (SelectionRegion const& region : view.selection()) result.add(paragraph_with(text, region, rules));
    return result;
}

}  // namespace

SelectionRegion paragraph_around(TextBufferView const& view, SelectionRegion region) {
    return paragraph_with(paragraph_text(*view.buffer), region, plain_rules);
}

SelectionSet expand_to_paragraphs(TextBufferView const& view) { return expand_each(view, plain_rules); }

SelectionRegion wrap_paragraph_around(TextBufferView const& view, SelectionRegion region) {
    return paragraph_with(paragraph_text(*view.buffer), region, wrapping_rules);
}

SelectionSet expand_to_wrap_paragraphs(TextBufferView const& view) { return expand_each(view, wrapping_rules); }

SelectionSet paragraphs_to_wrap(TextBufferView const& view) {
    return paragraphs_to_wrap(view, paragraph_text(*view.buffer));
}

SelectionSet paragraphs_to_wrap(TextBufferView const& view, paragraph_text const& text) {
    SelectionSet result;
    for (SelectionRegion const& region : view.selection()) {
        int64_t const limit = text.full_line_end(region.end());
        int64_t point = region.begin();
        // At least the paragraph at the start, so that a caret at the end of
        // the text still has its paragraph.
        do {
            SelectionRegion const paragraph = paragraph_with(text, SelectionRegion(point, point), wrapping_rules);
            // On a separator line both walks are skipped and the paragraph is that line alone, so
            // testing its first line is enough.
            if (!is_separator_line(text, paragraph.begin())) result.add(paragraph);
            // Normally this jumps to the line after the paragraph. For a caret at the end of a
            // text of size 5 the paragraph ends at 5 as well, and point + 1 gives 6, which ends
            // the loop.
            point = std::max(paragraph.end(), point + 1);
        } while (point < limit);
    }
    return result;
}
