// Dragging a table row to a new place: the row leaves its slot and follows
// the pointer while the rows between its old and its new place glide aside.

#include <algorithm>
#include <cmath>

#include "ui/control/position_animation.h"
#include "ui/control/ui_clock.h"
#include "ui/rows/table_control.h"
#include "ui/theme/interned_names.h"

namespace {

constexpr double glide_seconds = 0.12;

// Glides a row to y, extending a running vertical animation when it has one.
void glide_to(control* c, double y, double now) {
    // A row already on the move keeps its path, and the new place is added as its next stop, so it
    // doesn't jump when the target changes in mid-glide.
    auto* running = static_cast<position_animation*>(c->find_animation(name_position_y));
    if (running && !running->keyframes().empty()) {
        // Repeated calls for the same y add nothing, so they can't delay the arrival.
        if (running->keyframes().back().value != y) running->add_keyframe(now + glide_seconds, y);
        return;
    }
    double const y0 = c->frame().y0;
    if (y0 == y) return;
    auto* a = new position_animation(c, position_animation::y_axis, position_animation::smoothstep);
    a->add_keyframe(now, y0);
    a->add_keyframe(now + glide_seconds, y);
    c->add_animation(a);
}

}  // namespace

// Refuses while another drag runs, when the source gives null data, or when the row has no
// control. In the last case the source has already made its data, so it is told of the
// cancellation.
bool table_control::begin_row_drag(int row, vec2 point) {
    if (drag_source_row_ != -1) return false;
    value data = source_->create_drag_data(row);
    if (data.is_null()) return false;
    control* c = row_control(row);
    if (!c) {
        source_->drag_cancelled();
        return false;
    }
    drag_source_row_ = drag_target_row_ = row;
    drag_data = std::move(data);
    // With its slot empty, animate_drag_preview() passes over this row and leaves it to the
    // pointer.
    slots[static_cast<std::size_t>(row - first_slot_row_)].row = nullptr;
    dragged_row_ = c;
    dragged_row_->set_z_order(-1);
    // Keeps the pointer at the same spot within the row: a top at 40 pressed at 47 gives 7, so a
    // pointer at 100 later puts the top at 93.
    grab_offset = {point.x - c->frame().x0, point.y - c->frame().y0};
    return true;
}

void table_control::drag_row_to(vec2 point) {
    if (!dragged_row_) return;
    SP<control> const keep(this);
    rect const f = dragged_row_->frame();
    double const y = point.y - grab_offset.y;
    dragged_row_->set_frame({f.x0, y, f.x1, y + (f.y1 - f.y0)});
    double const h = row_height_;
    if (h > 0) {
        // The middle of the row picks the target: with rows 20 high, a top at 33 has its middle at
        // 43, which is row 2. Without rows the result is -1 and the target stays.
        int r = std::min(static_cast<int>(std::trunc((y + (f.y1 - f.y0) / 2) / h)), source_->row_count() - 1);
        if (r >= 0) {
            r = source_->drop_row(r, drag_data);
            if (r >= 0 && r != drag_target_row_) {
                drag_target_row_ = r;
                animate_drag_preview();
            }
        }
    }
    // dragged_row_ is tested again because the source was called in between and may have ended the
    // drag.
    if (scroller_ && dragged_row_) scroller_->scroll_to_rect(dragged_row_->frame(), 0, true, true);
}

void table_control::animate_drag_preview() {
    double const now = ui_now_seconds();
    for (int i = 0; i < slot_count(); ++i) {
        if (control* c = slots[static_cast<std::size_t>(i)].row) glide_to(c, preview_y(first_slot_row_ + i), now);
    }
}

void table_control::return_dragged_row() {
    control* c = dragged_row_;
    int const i = drag_source_row_ - first_slot_row_;
    dragged_row_ = nullptr;
    drag_source_row_ = drag_target_row_ = -1;
    // The slot may have scrolled out of range or been given another control during the drag; the
    // dragged control then has no place left and is removed.
    if (i >= 0 && i < slot_count() && !slots[static_cast<std::size_t>(i)].row) {
        slots[static_cast<std::size_t>(i)].row = c;
        c->set_z_order(0);
    } else {
        remove_child(c);
    }
}

void table_control::drop_dragged_row() {
    if (!dragged_row_) return;
    if (drag_target_row_ < 0) {
        cancel_row_drag();
        return;
    }
    SP<control> const keep(this);
    int const from = drag_source_row_, to = drag_target_row_;
    // Read before return_dragged_row(), which may remove the control.
    double const last_y = dragged_row_->frame().y0;
    value data = std::move(drag_data);
    drag_data = value();
    return_dragged_row();
    begin_changes();
    if (to == from) {
        animate_drag_preview();
        source_->drag_cancelled();
    } else {
        source_->drag_row_moved();
        source_->drop(to, data);
        if (control* c = row_control(to)) {
            rect const f = c->frame();
            // Without this, glide_to() would extend the old animation instead of starting at the
            // drop position.
            c->remove_animation(name_position_y);
            c->set_frame({f.x0, last_y, f.x1, last_y + (f.y1 - f.y0)});
            glide_to(c, row_height_ * to, ui_now_seconds());
        }
        source_->drag_finished(0);
    }
    data = value();
    end_changes();
}

void table_control::cancel_row_drag() {
    if (!dragged_row_) return;
    SP<control> const keep(this);
    value data = std::move(drag_data);
    drag_data = value();
    // Back in its slot first, the row takes part in the preview pass and glides home with the
    // others.
    return_dragged_row();
    animate_drag_preview();
    source_->drag_cancelled();
}
