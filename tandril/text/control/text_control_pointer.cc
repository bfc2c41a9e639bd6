// Selections with the pointer: the press picks what is selected first and
// hands a drag handler to the window, which follows the pointer from there.

#include "core/ref_counted.h"
#include "platform/interfaces/window.h"
#include "tandril/text/control/annotations/annotation_html_control.h"
#include "tandril/text/control/drag/rect_drag_handler.h"
#include "tandril/text/control/drag/text_drag_handler.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/line_helpers.h"
#include "tandril/text/view/point_search.h"
#include "tandril/text/view/scrolling.h"

// Maps window points to layout and text positions, and turns a press into a selection by
// characters or lines, by words, or by columns. The three selecting methods share one course:
// refuse contradictory modes, take focus, work out the text under the press, start a drag handler
// if there is a window, and notify the buffer. The first two hand the handler a copy of the
// selection to work from, while the column one changes the view's selection itself inside an open
// edit.
vec2 tandril_text_control::window_to_layout_point(vec2 window_point) const {
    rect const area = rect_in_window();
    vec2 const origin = layout_origin();
    return view->window_to_layout({window_point.x - area.x0 - origin.x, window_point.y - area.y0 - origin.y});
}

int64_t tandril_text_control::text_point_at_window(vec2 window_point) const {
    return view->layout_to_text(window_to_layout_point(window_point));
}

// The right and bottom edges are outside: with a visible width from 0 to 500, x = 499 counts and x
// = 500 does not.
bool tandril_text_control::shows_window_point(vec2 p) const {
    rect const visible = visible_rect_in_window();
    return p.x >= visible.x0 && p.y >= visible.y0 && p.x < visible.x1 && p.y < visible.y1;
}

// True means an annotation's popup was shown. In the other cases the result is false, even after
// the handler was told of the hover; without a handler, annotations are not looked at either.
bool tandril_text_control::on_hover_rest(double x, double y) {
    if (!handler_) return false;
    for (auto const& [id, shown] : annotations_) {
        if (!shown->hovered) continue;
        show_annotation_popup(*shown);
        return true;
    }
    auto const [zone, point] = hover_zone_at(x, y);
    handler_->on_hover(point, zone);
    return false;
}

namespace {

// Expects a window coordinate, as the visible rectangle it compares with is in the window too.
bool left_of_text(tandril_text_control const& control, double x) {
    return x < control.visible_rect_in_window().x0 + control.text_left_edge();
}

}  // namespace

void tandril_text_control::drag_select(int button, bool additive, bool subtractive, bool extend, bool by_lines,
                                       double x, double y) {
    // Adding and subtracting at once has no meaning, so the press is dropped before it takes
    // focus.
    if (additive && subtractive) return;
    if (accepts_focus()) take_focus(nullptr);
    int64_t const point = text_point_at_window({x, y});
    SelectionSet copy = view->selection();
    SelectionRegion anchor{point, point};
    bool const whole_lines = by_lines || left_of_text(*this, x);
    // A press left of the text selects by lines even if the caller did not ask for it, and the
    // drag options below carry that on to the handler.
    if (whole_lines) anchor = {line_begin(*view, point), full_line_end(*view, point)};
    // With nothing selected yet there is nothing to extend, and the anchor stays at the press.
    if (extend && copy.size() > 0) {
        SelectionRegion const covered = copy[copy.size() - 1].cover(anchor);
        // The moving end goes where the press was.
        bool const press_at_end = covered.end() == anchor.end() && covered.begin() != anchor.begin();
        // With the last region at 10 to 20, a press at 30 covers 10 to 30 and gives (10, 30). A
        // press at 5 covers 5 to 20 and gives (20, 5), so the drag goes on from the low end.
        anchor = press_at_end ? SelectionRegion(covered.begin(), covered.end())
                              : SelectionRegion(covered.end(), covered.begin());
    } else if (!extend && !additive && !subtractive) {
        // A plain press starts from an empty set; adding, subtracting and extending keep the
        // regions there were.
        copy = SelectionSet();
    }
    if (::window* const w = control::window()) {
        text_drag_options options;
        options.button = button;
        options.subtractive = subtractive;
        options.extend = extend;
        options.by_lines = whole_lines;
        options.press = {x, y};
        options.reveal = point;
        // The copy is moved into the handler and must not be read after this.
        SP<text_drag_handler> drag(new text_drag_handler(this, view, options, std::move(copy), anchor));
        w->begin_drag(drag.get());
    }
    // Sent even when there is no window and so no drag.
    view->buffer->notify_selection_modified(view.get());
}

void tandril_text_control::drag_select_words(int button, bool additive, bool subtractive, double x, double y) {
    if (additive && subtractive) return;
    if (accepts_focus()) take_focus(nullptr);
    TextBuffer& buffer = *view->buffer;
    // Left of the text the press means the whole buffer: it selects everything, or when
    // subtracting leaves a single caret at 0. Both ways return without starting a drag.
    if (left_of_text(*this, x)) {
        if (!subtractive) {
            run_command("select_all", value(), nullptr);
            return;
        }
        buffer.begin_edit("");
        view->edit_selection() = SelectionSet(SelectionRegion(0, 0));
        buffer.end_edit(view.get(), false, false);
        // Keeps the next edit from merging with this one into a single undo step.
        buffer.break_undo_merge();
        return;
    }
    SelectionRegion const word = word_from_point(*view, text_point_at_window({x, y}));
    SelectionSet copy = view->selection();
    if (!additive && !subtractive) copy = SelectionSet();
    if (subtractive)
        copy.subtract(word, true, false);
    else
        copy.add(word);
    if (::window* const w = control::window()) {
        text_drag_options options;
        options.button = button;
        options.subtractive = subtractive;
        options.by_words = true;
        options.press = {x, y};
        // The handler is given the word's start to reveal, not the exact point pressed.
        options.reveal = word.begin();
        SP<text_drag_handler> drag(new text_drag_handler(this, view, options, std::move(copy), word));
        w->begin_drag(drag.get());
    }
    buffer.notify_selection_modified(view.get());
}

// Opens an edit that outlasts this call when a drag begins, since the handler is then the one to
// end it. Each new return path after begin_edit has to keep the two balanced.
void tandril_text_control::drag_select_columns(int button, bool additive, bool subtractive, double x, double y) {
    if (additive && subtractive) return;
    if (accepts_focus()) take_focus(nullptr);
    TextBuffer& buffer = *view->buffer;
    buffer.begin_edit("");
    if (!additive && !subtractive) {
        // The undo merge is broken before the old selection is cleared, so the clearing does not
        // join the step before it.
        buffer.break_undo_merge();
        view->edit_selection() = SelectionSet();
    }
    int64_t const point = text_point_at_window({x, y});
    show_point(*view, point, show_ignoring_context_lines);
    // Computed after show_point, which may scroll: the layout position under the same window point
    // depends on the scroll position. The text point above was taken before.
    vec2 const start = window_to_layout_point({x, y});
    ::window* const w = control::window();
    if (w) {
        SP<rect_drag_handler> drag(new rect_drag_handler(this, button, view, subtractive, start, {x, y}));
        w->begin_drag(drag.get());
    }
    // The drag handler already exists here, so the caret at the press is added to or taken from
    // the selection after the handler was built.
    SelectionSet& selection = view->edit_selection();
    if (subtractive)
        selection.subtract({point, point}, true, false);
    else
        selection.add({point, point});
    buffer.notify_selection_modified(view.get());
    // Without a handler nothing else ends the edit.
    if (!w) buffer.end_edit(view.get(), false, false);
}
