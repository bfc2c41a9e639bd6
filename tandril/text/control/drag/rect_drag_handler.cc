/*
 * Turns the rectangle between a fixed start and the moving pointer into one region per row and
 * merges these with the selection as it was at the press. Motion events merely record the pointer;
 * tick() decides whether anything changed and apply() does the work. The start is kept in layout
 * coordinates and the pointer in window coordinates, so scrolling moves the far end while the
 * start stays on its text.
 */
#include "tandril/text/control/drag/rect_drag_handler.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/interfaces/input_event.h"
#include "tandril/text/control/drag/drag_answers.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/scrolling.h"

std::vector<SelectionRegion> column_regions(TextBufferView const& view, vec2 from, vec2 to) {
    double const lh = view.line_height().first;
    double const pt = view.style.line_padding_top;
    std::vector<SelectionRegion> rows;
    // Also catches NaN; the row numbers below divide by the line height.
    if (!(lh > 0)) return rows;
    // Rows above or below the text give the first or last line's points
    // again: the pointer's far end is taken back to the text's.
    double const bottom = view.layout_extents().y;
    // With a line height of 20 and no padding, a drag from y 50 to y 110 covers rows 2 to 5.
    double const first = std::floor((std::clamp(from.y, 0.0, bottom) - pt) / lh);
    double const last = std::floor((std::clamp(to.y, 0.0, bottom) - pt) / lh);
    double const step = from.y < to.y ? 1 : -1;
    rows.reserve(static_cast<size_t>(std::fabs(last - first)) + 1);
    double const width = view.layout_extents().x;
    double const left = std::clamp(std::min(from.x, to.x), 0.0, width);
    double const right = std::clamp(std::max(from.x, to.x), 0.0, width);
    bool any_wide = false;
    // Both ends are whole numbers and the step points from first to last, so the exact comparison
    // that ends the loop is reached. A drag within one row stops after the first pass.
    for (double row = first;; row += step) {
        double const top = row * lh + pt;
        int64_t const c0 = view.layout_to_text({left, top});
        int64_t const c1 = view.layout_to_text({right, top});
        rows.push_back({std::min(c0, c1), std::max(c0, c1)});
        any_wide = any_wide || c0 != c1;
        if (row == last) break;
    }
    // Rows too short to reach the rectangle give carets, dropped once another row has text. If all
    // are empty they stay, which makes a column of carets.
    if (any_wide) std::erase_if(rows, [](SelectionRegion const& r) { return r.empty(); });
    return rows;
}

rect_drag_handler::rect_drag_handler(tandril_text_control* owner, int pressed_button, SP<TextBufferView> shown,
                                     bool subtract, vec2 start_layout, vec2 press)
    : control(owner),
      button(pressed_button),
      view(std::move(shown)),
      start(start_layout),
      initial(view->selection()),
      subtractive(subtract),
      latest(press),
      at_update(press),
      scroll_at_update(view->viewport_target) {}

rect_drag_handler::~rect_drag_handler() { view->buffer->end_edit(view.get(), false, false); }

int rect_drag_handler::handle_event(input_event const& event) {
    int const answer = drag_answer_for_keys_and_buttons(event, button);
    if (answer >= 0) return answer;
    if (event.kind != mouse_move) return drag_unused;
    latest = {event.data.mouse_move.x, event.data.mouse_move.y};
    return drag_used;
}

int rect_drag_handler::cursor() {
    int shape = 0;
    control->cursor(&shape, latest.x, latest.y);
    return shape;
}

void rect_drag_handler::tick(double) {
    bool const inside = control->shows_window_point(latest);
    vec2 const scroll = view->viewport_target;
    // A pointer resting inside an unscrolled view needs no work. Outside the view this test fails
    // at every tick, so apply() keeps running and the view can go on scrolling under a still
    // pointer.
    if (latest.x == at_update.x && latest.y == at_update.y && inside && scroll.x == scroll_at_update.x &&
        scroll.y == scroll_at_update.y)
        return;
    at_update = latest;
    apply();
}

void rect_drag_handler::apply() {
    vec2 const to = control->window_to_layout_point(latest);
    // Starting again from the initial selection lets rows go when the pointer moves back.
    SelectionSet next = initial;
    for (SelectionRegion const& r : column_regions(*view, start, to)) {
        if (subtractive)
            next.subtract(r, true, false);
        else
            next.add(r);
    }
    if (next == view->selection()) return;
    view->edit_selection() = next;
    show_point(*view, view->layout_to_text(to), show_ignoring_context_lines);
    control->layout_scroll_container();
    view->buffer->notify_selection_modified(view.get());
    scroll_at_update = view->viewport_target;
}
