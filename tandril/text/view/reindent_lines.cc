#include "tandril/text/view/reindent_lines.h"

#include <vector>

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/auto_indent.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/line_helpers.h"
#include "tandril/text/view/selection_helpers.h"

namespace {

void add_line(std::vector<SelectionRegion>* lines, SelectionRegion line) {
    // A line is reindented once, however many regions touch it: the shift
    // of later lines counts each change once.
    if (lines->empty() || lines->back().begin() < line.begin())
        lines->push_back(line);
}

// The lines to reindent, in order, as they are before any change.
std::vector<SelectionRegion> lines_to_reindent(TextBufferView const& view, SelectionSet const& selection,
                                               bool single_line, bool* any_non_empty) {
    std::vector<SelectionRegion> regions(selection.begin(), selection.end());
    // The whole text holds the caret's line too.
    if (!single_line && regions.size() == 1 && regions[0].empty())
        regions.assign(1, SelectionRegion(0, view.buffer->size()));
    std::vector<SelectionRegion> lines;
    for (SelectionRegion const& region : regions) {
        if (region.empty()) {
            add_line(&lines, full_line_region(view, region));
            continue;
        }
        *any_non_empty = true;
        int64_t const end = region.end();
        bool const ends_after_newline = end > region.begin() && view.buffer->char_at(end - 1) == '\n';
        SelectionRegion const span(line_begin(view, region.begin()), ends_after_newline ? end : line_end(view, end));
        for (SelectionRegion const& line : view.buffer->split_by_newlines(span))
            if (!line.empty())
                add_line(&lines, line);
    }
    return lines;
}

}  // namespace

void reindent_lines(TextBufferView& view, bool single_line, bool force_indent) {
    keep_selection_in_text(view);
    TextBuffer& buffer = *view.buffer;
    if (refuses_text_operations(buffer))
        return;
    // One undo step, and one snapshot of the view's regions rather than one
    // for every line changed.
    edit_scope edit(view, "reindent");
    bool any_non_empty = false;
    std::vector<SelectionRegion> const lines = lines_to_reindent(view, view.selection(), single_line, &any_non_empty);
    bool const forced = single_line && force_indent && !any_non_empty;
    int64_t shift = 0;
    // Every later change lies after a line's new indentation, so the
    // regions recorded for it need no shifting and join the set at the end
    // (which then holds only the regions it had before while the lines
    // change).
    std::vector<SelectionRegion> automatic;
    for (SelectionRegion const& line : lines) {
        int64_t const start = line.begin() + shift;
        std::u32string const ws = line_indentation_text(view, start);
        int64_t const after_ws = start + static_cast<int64_t>(ws.size());
        std::u32string wanted = auto_indent_for(view, after_ws, false);
        bool const forced_tab = forced && wanted.empty();
        if (forced_tab)
            wanted.assign(1, U'\t');
        if (wanted == ws)
            continue;
        int64_t const n = buffer.insert(after_ws, wanted, false, true);
        SelectionRegion old(start, after_ws);
        buffer.erase(old);
        if (!forced_tab)
            automatic.emplace_back(start, start + n, static_cast<double>(n));
        shift += n - static_cast<int64_t>(ws.size());
    }
    if (automatic.empty())
        return;
    SelectionSet& set = view.regions()[region_key_autows].regions;
    for (SelectionRegion const& region : automatic)
        set.add(region);
}
