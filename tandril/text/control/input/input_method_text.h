#pragma once
// What the platform's input method does to a view through the text control:
// composition (preedit) text marked at every caret under the view's
// input-method region key, its commit and cancel through the buffer's merge
// mark, glued runs of edits, and plain reads and replacements of ranges.
// Points and ranges from the input method are clamped to the text and
// ordered before use. Main thread.

#include <cstdint>
#include <string>
#include <vector>

#include "core/substring.h"
#include "core/u32substring.h"

class TextBufferView;

// Character offsets, begin <= end.
struct text_range {
    int64_t begin = -1;
    int64_t end = -1;
    friend bool operator==(text_range const&, text_range const&) = default;
};

// The region flags of marked text.
constexpr uint32_t marked_text_flags = 0x60;

// False in a read-only or loading buffer and in "command_mode"; otherwise
// marks where the composition starts.
bool begin_composition(TextBufferView& view);
// The group made since the mark joins the one before it when both merge.
void commit_composition(TextBufferView& view);
// Every group made since the mark is undone.
void cancel_composition(TextBufferView& view);

bool has_marked_text(TextBufferView& view);
// The last marked region, (-1, -1) when there is none or it is empty.
text_range marked_range(TextBufferView& view);
// Deletes the marked text in one edit and drops the mark.
void unmark_text(TextBufferView& view);
// The input method's text at every caret, replacing the marked text there
// is; its own selection, relative to the text, becomes each caret's. Empty
// text drops the mark.
void set_marked_text(TextBufferView& view, substring text, int64_t selection_begin, int64_t selection_end);

// The last selection region, (-1, -1) without one; and all of them.
text_range selected_range(TextBufferView const& view);
std::vector<text_range> selection_ranges(TextBufferView const& view);
// The ranges up to the first that does not start after the previous one's
// end become the selection.
void set_selection_ranges(TextBufferView& view, std::vector<text_range> const& ranges);

// A run of edits that undo takes back as one "sequence" group.
void begin_glued_edits(TextBufferView& view);
void end_glued_edits(TextBufferView& view);
void cancel_glued_edits(TextBufferView& view);

// One edit: each range in order replaced by the text, the later ranges
// shifted by what the earlier ones added; each range then covers its copy.
void insert_text_at_ranges(TextBufferView& view, u32substring text, std::vector<text_range>* ranges);
void replace_range(TextBufferView& view, substring text, int64_t begin, int64_t end);
std::string text_in_range(TextBufferView const& view, int64_t begin, int64_t end);
