/*
 * Follows one press on a table row until it ends as a click or a drag. Moves past the threshold
 * ask the table to begin a row drag, and later moves and ticks feed it the pointer position. The
 * flag begun says that this handler still owes the table a drop or a cancel; it is cleared before
 * either call, so the destructor doesn't cancel a second time.
 */
#include "ui/rows/table_row_drag_handler.h"

#include <cmath>

#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "ui/rows/table_control.h"
#include "ui/rows/table_control_handler.h"

namespace {

constexpr double drag_threshold = 3.0;

}  // namespace

table_row_drag_handler::table_row_drag_handler(table_control* table, int row, control* row_control, int button,
                                               vec2 press_point)
    : table(table), row(row), row_control(row_control), press_point(press_point), last_point(press_point),
      button(button) {}

table_row_drag_handler::~table_row_drag_handler() {
    if (begun) table->cancel_row_drag();
}

vec2 table_row_drag_handler::in_table(vec2 p) const {
    rect const r = table->rect_in_window();
    return {p.x - r.x0, p.y - r.y0};
}

int table_row_drag_handler::release(input_event const& event) {
    if (begun) {
        begun = false;
        table->drop_dragged_row();
        return drag_finished;
    }
    int const under = table->row_at(event.data.mouse_button.y - table->rect_in_window().y0);
    // The release counts as a click only over the same row with the same control; if the rows
    // changed under the pointer, neither source nor handler hears of it.
    if (under == row && table->row_control(row) == row_control.get()) {
        int const model_row = table->source_row(row);
        table_data_source* source = table->source();
        if (!(source && source->row_event(model_row, event))) {
            if (table_control_handler* h = table->handler()) h->on_row_event(model_row, event);
        }
    }
    return drag_finished;
}

int table_row_drag_handler::handle_event(input_event const& event) {
    if (!table->window()) return drag_finished_pass_on;
    switch (event.kind) {
    case key:
        // Acts when escape is let go, not when it goes down. Before a drag has begun this also
        // gives up the click.
        if (!event.data.key.pressed && event.data.key.key == key_codes::escape) {
            if (begun) {
                begun = false;
                table->cancel_row_drag();
            }
            return drag_finished;
        }
        return drag_used;
    case mouse_move: {
        if (button != 1) return drag_used;
        vec2 const p{event.data.mouse_move.x, event.data.mouse_move.y};
        last_point = p;
        if (begun) {
            // Distance is measured in a straight line: a move of (2, 2) is about 2.83 and stays a
            // click, (3, 0) starts the drag. A refusal by the table is final for this press, as
            // tried stays set.
            table->drag_row_to(in_table(p));
        } else if (!tried && std::hypot(p.x - press_point.x, p.y - press_point.y) >= drag_threshold) {
            tried = true;
            // Starts from the press point, not the present one, so the row is held where it was
            // grabbed.
            begun = table->begin_row_drag(row, in_table(press_point));
            if (begun) table->drag_row_to(in_table(p));
        }
        return drag_used;
    }
    case mouse_button:
        if (event.data.mouse_button.clicks == 0 && event.data.mouse_button.button == button) return release(event);
        return drag_used;
    default:
        return drag_unused;
    }
}

void table_row_drag_handler::tick(double) {
    // Scrolling can move the table under a resting pointer, so the last window position is
    // converted afresh on each tick.
    if (begun && table->row_drag_in_progress()) table->drag_row_to(in_table(last_point));
}
