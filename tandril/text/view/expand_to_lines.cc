/*
 * Grows regions to whole lines through one shared routine, grow_lines, which takes the rule for a
 * single region as a function pointer. The rules start from selected_lines_region and differ in
 * what they add or cut off.
 */
#include "tandril/text/view/expand_to_lines.h"

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/line_helpers.h"
#include "tandril/text/view/scrolling.h"
#include "tandril/text/view/selected_lines.h"
#include "tandril/text/view/selection_helpers.h"

namespace {

// Keeps the view scrolled to the grown regions.
constexpr uint32_t show_flags = 4;

void grow_lines(TextBufferView& view, SelectionRegion (*grow)(TextBufferView const&, SelectionRegion)) {
    SelectionSet result;
    for (SelectionRegion const& region : view.selection()) result.add(grow(view, region));
    if (result.empty()) return;
    // Takes the new regions from `result`, so it has to run before the move below empties that
    // set.
    show_selection(view, result, show_flags);
    view.edit_selection() = std::move(result);
    clear_horizontal_positions(view);
}

SelectionRegion lines_upwards(TextBufferView const& view, SelectionRegion region) {
    SelectionRegion const lines = selected_lines_region(view, region);
    // With lines of ten characters, 22 to 25 first becomes 20 to 30; only the next call, finding
    // nothing left to grow, goes on to 10 to 30.
    if (lines.begin() != region.begin() || lines.end() != region.end() || lines.begin() == 0) return lines;
    return SelectionRegion(line_begin(view, lines.begin() - 1), lines.end());
}

SelectionRegion lines_without_eol(TextBufferView const& view, SelectionRegion region) {
    SelectionRegion const lines = selected_lines_region(view, region);
    return SelectionRegion(lines.begin(), line_end(view, lines.begin() < lines.end() ? lines.end() - 1 : lines.end()));
}

}  // namespace

void expand_to_full_lines(TextBufferView& view) { grow_lines(view, selected_lines_region); }

void expand_to_lines_upwards(TextBufferView& view) { grow_lines(view, lines_upwards); }

void expand_to_lines_without_eol(TextBufferView& view) { grow_lines(view, lines_without_eol); }

void expand_to_selected_lines(TextBufferView& view) { grow_lines(view, selected_lines_region); }
