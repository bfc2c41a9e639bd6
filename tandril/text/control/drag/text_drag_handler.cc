/*
 * Runs a press in the text through two states. While waiting, a release sets a caret, an early
 * motion starts selecting, and a motion after the delay hands over to a drag of the text. While
 * selecting, motions and ticks lead to update_selection(), which rebuilds the selection from the
 * initial one and the anchor. start_selecting() leaves an edit open that the destructor closes, so
 * selecting_ also tells whether there is an edit to end.
 */
#include "tandril/text/control/drag/text_drag_handler.h"

#include <algorithm>
#include <utility>

#include "core/clock.h"
#include "platform/interfaces/input_event.h"
#include "platform/system_settings.h"
#include "tandril/text/control/drag/drag_answers.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/line_helpers.h"
#include "tandril/text/view/point_search.h"
#include "tandril/text/view/scrolling.h"
#include "tandril/text/view/commands/command_arguments.h"

namespace {

// A press that moves no further than this (squared, in pixels) is a click.
constexpr double click_slop_squared = 9;

}  // namespace

text_drag_handler::text_drag_handler(tandril_text_control* owner, SP<TextBufferView> shown,
                                     text_drag_options const& chosen, SelectionSet start, SelectionRegion pressed)
    : control(owner), view(std::move(shown)), options(chosen), initial(std::move(start)), anchor(pressed) {
    press_position = control->text_point_at_window(options.press);
    press_time = time_now_milliseconds();
    scroll_at_update = view->viewport_displayed;
    bool waits = false;
    // Waiting needs text drags to be enabled, a press by characters and a press on a selection.
    // Both ends count: with a region from 5 to 9, a press at 9 still waits.
    if (px_text_drag_delay() != -1 && !options.by_lines && !options.by_words && view->style.drag_text) {
        for (SelectionRegion const& r : view->selection()) {
            if (!r.empty() && press_position >= r.begin() && press_position <= r.end()) waits = true;
        }
    }
    if (!waits) start_selecting();
}

text_drag_handler::~text_drag_handler() {
    // A handler that never left the waiting state has no open edit to close.
    if (!selecting_) return;
    if (bool_view_setting(*view, "command_mode", false)) {
        // Carets rest on characters, never after the last one of a line.
        TextBuffer const& buffer = *view->buffer;
        SelectionSet moved;
        // In "ab", line feed, "cd", a caret at 2 moves back to 1. A caret on an empty line stays,
        // since the character before it is a line feed too, and so does one at the end of the
        // buffer.
        for (SelectionRegion r : view->selection()) {
            if (r.empty() && r.b > 0 && r.b < buffer.size() && buffer.char_at(r.b) == U'\n' &&
                buffer.char_at(r.b - 1) != U'\n')
                r = {r.b - 1, r.b - 1};
            moved.add(r);
        }
        view->edit_selection() = moved;
    }
    view->buffer->end_edit(view.get(), false, false);
}

void text_drag_handler::start_selecting() {
    TextBuffer& buffer = *view->buffer;
    buffer.begin_edit("");
    SelectionSet next = initial;
    if (options.subtractive)
        next.subtract(anchor, true, false);
    else
        next.add(anchor);
    view->edit_selection() = next;
    show_point(*view, options.reveal, show_ignoring_context_lines);
    control->layout_scroll_container();
    // Closes the press's own selection change as one edit; the next one stays open for the changes
    // made by dragging.
    buffer.end_edit(view.get(), false, false);
    buffer.begin_edit("");
    // Showing the reveal point may have scrolled the view, so the same window position can now lie
    // over other text.
    press_position = control->text_point_at_window(options.press);
    selecting_ = true;
    scroll_at_update = view->viewport_displayed;
}

int text_drag_handler::handle_event(input_event const& event) {
    if (!selecting_) {
        if (event.kind == mouse_button) {
            auto const& b = event.data.mouse_button;
            if (b.button != options.button || b.clicks != 0) return drag_used;
            // A click inside the selection leaves a caret where it pressed.
            view->buffer->begin_edit("");
            view->edit_selection() = SelectionSet(SelectionRegion(press_position, press_position));
            view->buffer->end_edit(view.get(), false, false);
            return drag_finished;
        }
        if (event.kind == mouse_move) {
            auto const& m = event.data.mouse_move;
            double const dx = m.x - options.press.x;
            double const dy = m.y - options.press.y;
            // A move of exactly 3 pixels gives 9 and is still a click; 2 across and 3 down gives
            // 13 and is not. The negated test also swallows NaN.
            if (!(dx * dx + dy * dy > click_slop_squared)) return drag_used;
            if (time_now_milliseconds() - press_time >= px_text_drag_delay()) {
                control->drag_selected_text();
                return drag_finished;
            }
            // No return here: the motion that ends the wait goes on below and extends the
            // selection at once.
            start_selecting();
        }
    }
    int const answer = drag_answer_for_keys_and_buttons(event, options.button);
    if (answer >= 0) return answer;
    if (event.kind != mouse_move) return drag_unused;
    vec2 const p{event.data.mouse_move.x, event.data.mouse_move.y};
    last_pointer = p;
    has_pointer = true;
    // Outside the view the position is just remembered, and tick() extends the selection at its
    // own pace.
    if (control->shows_window_point(p)) update_selection(p);
    return drag_used;
}

int text_drag_handler::cursor() {
    int shape = 0;
    control->cursor(&shape, last_pointer.x, last_pointer.y);
    return shape;
}

void text_drag_handler::tick(double) {
    if (!selecting_ || !has_pointer) return;
    vec2 const scroll = view->viewport_displayed;
    // Inside the view a tick matters only after a scroll, which puts other text under a still
    // pointer.
    if (control->shows_window_point(last_pointer) && scroll.x == scroll_at_update.x && scroll.y == scroll_at_update.y) return;
    update_selection(last_pointer);
}

void text_drag_handler::update_selection(vec2 pointer) {
    int64_t const pos = control->text_point_at_window(pointer);
    SelectionRegion at{pos, pos};
    if (options.by_lines)
        at = {line_begin(*view, pos), full_line_end(*view, pos)};
    else if (options.by_words)
        at = word_from_point(*view, pos);
    SelectionRegion r = anchor.cover(at);
    // Decides which end the caret takes. On the same text point the pixels decide: with a press at
    // x 100, a pointer at 99 still counts as forward, one at 98 as backward.
    bool const forward = press_position < pos || (press_position == pos && options.press.x - 2 < pointer.x);
    r = forward ? SelectionRegion(r.begin(), r.end()) : SelectionRegion(r.end(), r.begin());
    if (options.extend && initial.size() > 0) {
        // Extending grows the last initial region instead of the anchor and puts the moving end at
        // the pointer: {5,9} with the pointer at 2 becomes {9,2}.
        r = initial[initial.size() - 1].cover(at);
        if (r.b != pos) r = {r.b, r.a};
    }
    SelectionSet next = initial;
    if (options.subtractive) {
        next.subtract(r, true, false);
        // Subtracting everything would leave no selection at all, so a caret at the pointer takes
        // its place.
        if (next.size() == 0) next = SelectionSet(SelectionRegion(pos, pos));
    } else {
        next.add(r);
    }
    // Without a change there is no scrolling and no notification.
    if (next == view->selection()) return;
    view->edit_selection() = next;
    show_point(*view, pos, show_ignoring_context_lines);
    control->layout_scroll_container();
    view->buffer->notify_selection_modified(view.get());
    scroll_at_update = view->viewport_displayed;
}
