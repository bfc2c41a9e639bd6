/*
 * Moves carets by pages and scrolls the viewport by lines or pages. Paging moves the carets first
 * and the viewport after them; scrolling moves the viewport first and then, on request, brings a
 * lone caret back into it. Both compute from the viewport's target position, and do nothing
 * further when the line height is not positive.
 */
#include "tandril/text/view/page_movement.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/line_step.h"
#include "tandril/text/view/scrolling.h"
#include "tandril/text/view/selection_helpers.h"

bool move_by_pages(TextBufferView& view, bool forward, bool extend) {
    keep_selection_in_text(view);
    double const line_height = view.line_height().first;
    if (line_height <= 0) return false;
    double const top = view.viewport_target.y;
    // The carets move one line less than a page holds, so a line of the old page stays in view:
    // 400 high with lines of 20 gives 20 lines and a step of 19. The minimum of 2 guarantees a
    // step of at least one line.
    int64_t const lines = std::max<int64_t>(
        2, static_cast<int64_t>(std::floor((top + view.viewport_size.y) / line_height - top / line_height)));
    SelectionSet const old = view.selection();
    SelectionSet moved;
    for (SelectionRegion const& r : old) {
        int64_t start = r.b;
        double x = r.xpos;
        // Without extending, the move starts from the region's edge in the direction of travel and
        // takes its x from there. With it, the caret side moves and keeps its remembered x.
        if (!extend) {
            start = forward ? r.end() : r.begin();
            x = -1;
        }
        if (x == -1) x = view.text_to_layout(start).x;
        int64_t const caret = line_step(view, start, forward ? lines - 1 : 1 - lines, true, x);
        moved.add(extend ? SelectionRegion(r.a, caret, x) : SelectionRegion(caret, caret, x));
    }
    if (!moved.empty()) {
        show_selection(view, moved, show_animated);
        view.edit_selection() = moved;
    }
    double const largest = view.scrollable_extents().y;
    double const step = static_cast<double>(lines - 1) * line_height;
    // A viewport already at or past the limit is left alone when going forward, as the clamp would
    // pull it back.
    if (!forward || top < largest) {
        double const y = std::clamp(forward ? top + step : top - step, 0.0, largest);
        view.set_viewport_y(true, y);
    }
    if (moved.size() == 1) show_point(view, moved[0].b, show_centered | show_animated | show_ignoring_context_lines);
    // Tells whether the selection changed; a scroll alone does not count.
    return moved != old;
}

namespace {

// One step of `unit`, or of as many whole units as fit into `page`.
double scroll_step(bool by_pages, double unit, double page) {
    // Whole units only, and at least one: a page of 410 with units of 20 gives 400.
    return by_pages ? std::max(1.0, std::floor(page / unit)) * unit : unit;
}

// Moves a lone caret line by line until it lies on a fully visible line.
void keep_caret_visible(TextBufferView& view, double top) {
    SelectionSet const& selection = view.selection();
    if (selection.size() != 1 || !selection[0].empty()) return;
    double const line_height = view.line_height().first;
    double const first_y = view.text_to_layout(0).y;
    // Rows cut off at either edge do not count. With top 50, lines of 20 and a height of 100, the
    // rows are 3 to 6.
    double const first_row = std::ceil(top / line_height);
    double const last_row = std::floor((top + view.viewport_size.y) / line_height) - 1;
    int64_t const low = view.layout_to_text({0, first_y + first_row * line_height});
    // In a viewport too low for a whole line the last row comes before the first, so the first is
    // used for both.
    int64_t const high =
        view.layout_to_text({std::numeric_limits<double>::max(), first_y + std::max(first_row, last_row) * line_height});
    SelectionRegion caret = selection[0];
    // Fixed before the loop, so that short lines on the way do not shift the column.
    double const x = caret.xpos == -1 ? view.text_to_layout(caret.b).x : caret.xpos;
    while (caret.b < low || caret.b > high) {
        int64_t const next = line_step(view, caret.b, caret.b < low ? 1 : -1, false, x);
        // Without clamping, a step that cannot go on returns the same point, and the loop would
        // never end.
        if (next == caret.b) break;
        caret = SelectionRegion(next, next, caret.xpos);
    }
    view.edit_selection() = SelectionSet(caret);
}

}  // namespace

void scroll_by_lines(TextBufferView& view, bool by_pages, bool keep_caret, double vertical, double horizontal) {
    keep_selection_in_text(view);
    double const line_height = view.line_height().first;
    if (line_height <= 0) return;
    vec2 const largest = view.max_viewport_position();
    vec2 position = view.viewport_target;
    if (vertical != 0) {
        double const step = scroll_step(by_pages, line_height, view.viewport_size.y);
        // A positive amount moves towards the start of the text: -3 with lines of 20 adds 60.
        position.y = std::clamp(position.y - vertical * step, 0.0, largest.y);
    }
    if (horizontal != 0 && view.style.fonts.regular) {
        double const width = view.style.fonts.regular->em_width();
        if (width > 0) {
            double const step = scroll_step(by_pages, width, view.viewport_size.x);
            position.x = std::clamp(position.x - horizontal * step, 0.0, largest.x);
        }
    }
    view.set_viewport_position(true, position.x, position.y);
    // Uses the position just set as target, as an animated scroll may not have arrived yet.
    if (vertical != 0 && keep_caret) keep_caret_visible(view, position.y);
}
