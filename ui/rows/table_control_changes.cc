// The table's side of its model's change notices: flags and slot vectors
// during a batch, and the work they leave at the end of the outermost one.

#include <algorithm>
#include <cmath>

#include "core/dcheck.h"
#include "render/interface_settings.h"
#include "ui/control/position_animation.h"
#include "ui/control/ui_clock.h"
#include "ui/rows/remove_animation.h"
#include "ui/rows/table_control.h"
#include "ui/rows/table_control_handler.h"
#include "ui/rows/table_row.h"
#include "ui/theme/interned_names.h"

namespace {

// The cast relies on whatever is stored under name_position_y being a position_animation; nothing
// checks it. Null when the control has no vertical animation.
position_animation* vertical_animation(control* c) {
    return static_cast<position_animation*>(c->find_animation(name_position_y));
}

// Where a row is headed: the end of its vertical animation, else its top.
double destination_y(control* c) {
    position_animation* a = vertical_animation(c);
    return a && !a->keyframes().empty() ? a->keyframes().back().value : c->frame().y0;
}

// Times are absolute, on the clock that batch_start is read from, not offsets from now.
void animate_y(control* c, std::initializer_list<position_animation::keyframe> frames) {
    auto* a = new position_animation(c, position_animation::y_axis, position_animation::smoothstep);
    for (position_animation::keyframe const& f : frames) a->add_keyframe(f.time, f.value);
    c->add_animation(a);
}

// Keeps the horizontal edges and the height. Running animations are untouched, so a caller that
// shifts a gliding row must shift its keyframes too.
void move_to_y(control* c, double y) {
    rect const f = c->frame();
    c->set_frame({f.x0, y, f.x1, y + (f.y1 - f.y0)});
}

}  // namespace

// Call it inside the batch, before the removals it is meant for: start_leaving reads these values
// as each row is removed, while layout_rows reads them only at the end. end_changes resets them
// after a batch that touched rows.
void table_control::set_change_animation(int mode, int anchor_row, int span) {
    change_mode = mode;
    change_anchor = anchor_row;
    change_span_ = span;
}

// Each row notice opens and closes a batch itself, so a lone notice is a batch of one and notices
// inside an owner's batch only raise the count. The single start time keeps all of the batch's
// animations in step.
void table_control::begin_changes() {
    if (++nesting != 1) return;
    batch_start = ui_now_seconds();
    batch_animated = rows_touched = false;
}

// The caller drops the slot, so from here the control is tracked only as a child with animations.
// In tree mode it slides up by the span and is clipped at the anchor row's bottom edge: with
// height 20, anchor 2 and span 3, a row at 80 heads for 20 and clip_line is 60. Otherwise it
// slides right by the table's width.
void table_control::start_leaving(control* c) {
    double const t = batch_start;
    rect const f = c->frame();
    if (change_mode == 1) {
        c->add_animation(new ::remove_animation(c, t + 0.15));
        animate_y(c, {{t, f.y0}, {t + 0.15, f.y0 - row_height_ * change_span_}});
        if (auto* r = dynamic_cast<table_row*>(c)) r->clip_line = (change_anchor + 1) * row_height_;
        return;
    }
    c->add_animation(new ::remove_animation(c, t + 0.1));
    auto* a = new position_animation(c, position_animation::x_axis, position_animation::smoothstep);
    a->add_keyframe(t, f.x0);
    a->add_keyframe(t + 0.1, f.x0 + bounds().x1);
    c->add_animation(a);
}

void table_control::rows_inserted(int row, int count, bool animate, value const&) {
    if (count < 1 || row < 0) return;
    // Holds a reference so the table outlives the calls made below, even if one of them drops the
    // last other reference.
    SP<control> const keep(this);
    begin_changes();
    rows_touched = true;
    if (animate) batch_animated = true;
    int const n = slot_count();
    double const h = row_height_;
    // Only an insert strictly inside the window opens slots. With first slot 10, 8 slots and 3
    // rows inserted at 12, three empty slots go in at index 2 and the last three old ones fall off
    // the end. k caps this at the slots from the insertion point on, so the window keeps its size.
    if (first_slot_row_ < row && row < first_slot_row_ + n) {
        int const at = row - first_slot_row_;
        int const k = std::min(n - at, count);
        slots.insert(slots.begin() + at, static_cast<std::size_t>(k), row_slot{animate, nullptr});
        for (std::size_t i = static_cast<std::size_t>(n); i < slots.size(); ++i) {
            control* c = slots[i].row;
            if (!c) continue;
            if (animate && animating()) {
                // The slide needs the lowest edge of the whole window, so these rows wait for
                // end_changes to animate them as one group.
                leaving.push_back(c);
            } else {
                remove_child(c);
            }
        }
        slots.resize(static_cast<std::size_t>(n));
        relayout = repopulate = true;
    } else if (first_slot_row_ >= row) {
        // An insert at or above the first slot keeps the same controls and renumbers them; their
        // frames catch up through pending_shift at the end of the batch.
        first_slot_row_ += count;
        pending_shift += count * h;
    }
    // An unset index is -1 and row is at least 0 here, so unset values never move.
    if (anchor_row >= row) anchor_row += count;
    if (widest_row_ >= row) widest_row_ += count;
    if (drag_source_row_ >= row) drag_source_row_ += count;
    if (drag_target_row_ >= row) drag_target_row_ += count;
    content_size_dirty = true;
    if (h == 0 || first_visible_row_ != first_slot_row_) range_dirty = true;
    end_changes();
}

void table_control::rows_removed(int row, int count, bool animate, value const&) {
    if (count < 1 || row < 0) return;
    SP<control> const keep(this);
    begin_changes();
    rows_touched = true;
    if (animate) batch_animated = true;
    double const h = row_height_;
    // The part of the removed range that has slots, half open; lo >= hi means no slot is affected.
    int const lo = std::max(row, first_slot_row_), hi = std::min(row + count, first_slot_row_ + slot_count());
    if (lo < hi) {
        for (int r = lo; r < hi; ++r) {
            control* c = slots[static_cast<std::size_t>(r - first_slot_row_)].row;
            if (!c) continue;
            if (animate && animating()) {
                start_leaving(c);
            } else {
                remove_child(c);
            }
        }
        slots.erase(slots.begin() + (lo - first_slot_row_), slots.begin() + (hi - first_slot_row_));
        relayout = range_dirty = true;
    }
    // When the removal starts above the window and reaches into it, only the rows above count as
    // shift. With first slot 10, removing 4 rows from 8 erases two slots, shifts by two heights
    // and makes 8 the first slot; layout_rows closes the remaining two heights.
    if (row + count > first_slot_row_ && first_slot_row_ > row) {
        pending_shift -= h * (first_slot_row_ - row);
        first_slot_row_ = row;
    } else if (row + count <= first_slot_row_) {
        pending_shift -= h * count;
        first_slot_row_ -= count;
    }
    if (anchor_row >= row + count) {
        anchor_row -= count;
    } else if (anchor_row >= row) {
        // The anchor row is gone, so the scroll position is held as absolute coordinates instead.
        // It is read before the anchor fields are overwritten.
        vec2 const p = position();
        anchor_absolute = true;
        anchor_row = -1;
        anchor_x = p.x;
        anchor_offset = p.y;
    }
    if (widest_row_ >= row + count) {
        widest_row_ -= count;
    } else if (widest_row_ >= row) {
        // The runner-up's width is not kept, so the widest row has to be measured again at the end
        // of the batch.
        widest_width_ = 0;
        widest_row_ = -1;
        widest_dirty = true;
    }
    // A dragged row that the model took away ends its drag as a cancel.
    if (drag_source_row_ >= row && drag_source_row_ < row + count) {
        remove_child(dragged_row_);
        dragged_row_ = nullptr;
        // Cleared before the model is told, so row_drag_in_progress() is already false inside
        // drag_cancelled.
        drag_source_row_ = drag_target_row_ = -1;
        source_->drag_cancelled();
        drag_data = value();
    }
    if (drag_source_row_ >= row + count) drag_source_row_ -= count;
    if (drag_target_row_ >= row + count) drag_target_row_ -= count;
    content_size_dirty = true;
    end_changes();
}

// Swaps controls in place without animation. Rows outside the window need nothing, and a slot past
// the model's last row is left empty.
void table_control::rows_changed(int row, int count) {
    if (count < 1) return;
    SP<control> const keep(this);
    begin_changes();
    rows_touched = true;
    int const rows = source_->row_count();
    int const lo = std::max(row, first_slot_row_), hi = std::min(row + count, first_slot_row_ + slot_count());
    for (int r = lo; r < hi; ++r) {
        row_slot& s = slots[static_cast<std::size_t>(r - first_slot_row_)];
        if (s.row) {
            remove_child(s.row);
            s.row = nullptr;
        }
        SP<control> content = r < rows ? source_->create_row_control(r) : nullptr;
        if (content) install_row_control(r, content);
        // Indexes the vector again rather than using s, so it does not depend on that reference
        // surviving install_row_control.
        slots[static_cast<std::size_t>(r - first_slot_row_)].animate_in = false;
    }
    end_changes();
}

void table_control::reload() {
    if (nesting == 0) {
        rows_changed(first_slot_row_, slot_count());
        return;
    }
    // Inside a batch the rebuild waits for end_changes, so that controls are made once, for the
    // slots the window ends up with.
    rows_touched = recreate_all = true;
}

void table_control::reveal_row(int row, int minimal, int animate) { scroll_to_row(row, minimal ? 0 : 2, animate != 0); }

// Searches only the slots, so the handler gets -1 when the current row lies outside the window as
// well as when there is none.
void table_control::tell_selection_changed() {
    if (!handler_) return;
    int current = -1;
    for (int i = 0; i < slot_count() && current == -1; ++i) {
        if (source_->is_current(first_slot_row_ + i)) current = first_slot_row_ + i;
    }
    handler_->on_selection_changed(current);
}

void table_control::row_selected(int row) {
    if (control* c = row_control(row)) c->add_attributes(attr_selected, true);
    // The current row may have moved away from another row, so the highlight is recomputed for
    // every slot, not just this one.
    for (int i = 0; i < slot_count(); ++i) {
        if (control* c = slots[static_cast<std::size_t>(i)].row) {
            c->set_attribute(attr_highlighted, source_->is_current(first_slot_row_ + i), true);
        }
    }
    if (nesting == 0) {
        tell_selection_changed();
        return;
    }
    // Deferred, so the handler hears once per batch however many rows change selection.
    rows_touched = notify_selection = true;
}

void table_control::row_unselected(int row) {
    if (control* c = row_control(row)) c->remove_attributes(attr_highlighted | attr_selected, true);
    if (nesting == 0) {
        tell_selection_changed();
        return;
    }
    rows_touched = notify_selection = true;
}

void table_control::layout_rows(bool animated) {
    double const h = row_height_, t = batch_start;
    for (int i = 0; i < slot_count(); ++i) {
        control* c = slots[static_cast<std::size_t>(i)].row;
        if (!c) continue;
        double const y = h * (first_slot_row_ + i);
        // Compared with where the row is headed, not where it is: a row already gliding to y keeps
        // its animation undisturbed.
        double const current = destination_y(c);
        if (!animated) {
            // Removed first, or a running glide would pull the row off the frame set next.
            c->remove_animation(name_position_y);
            rect const f = c->frame();
            c->set_frame({f.x0, y, f.x1, y + (f.y1 - f.y0)});
            continue;
        }
        double const y0 = c->frame().y0;
        if (y < current) {
            if (change_mode == 1) {
                animate_y(c, {{t, y0}, {t + 0.15, y}});
            } else {
                // In a list, rows moving up hold still for 0.1 seconds, the time removed rows take
                // to slide out, and then close the gap. Tree rows start at once, together with the
                // folding children.
                animate_y(c, {{t, y0}, {t + 0.1, y0}, {t + 0.2, y}});
            }
        } else if (y > current) {
            animate_y(c, {{t, y0}, {t + duration(), y}});
        }
    }
}

void table_control::end_changes() {
    if (nesting <= 0) return;
    SP<control> const keep(this);
    // The work runs with nesting still at 1, so notices raised by it count as nested and cannot
    // start a second round of it.
    if (nesting == 1 && rows_touched) {
        double const h = row_height_;
        if (!leaving.empty()) {
            // The group moves by one common distance that puts its topmost row at the window's
            // bottom edge. With first slot 10, 8 slots and height 20, that edge is 360, so rows at
            // 300, 320 and 340 end at 360, 380 and 400.
            double m = leaving.front()->frame().y0;
            for (control* c : leaving) m = std::min(m, c->frame().y0);
            double const b = (first_slot_row_ + slot_count()) * h, d = duration();
            for (control* c : leaving) {
                double const y0 = c->frame().y0;
                c->add_animation(new ::remove_animation(c, batch_start + d));
                animate_y(c, {{batch_start, y0}, {batch_start + d, y0 + (b - m)}});
            }
            leaving.clear();
        }
        // Must come before layout_rows. Frames and keyframes move by the same amount, so rows that
        // were only renumbered already match their new places and do not glide; an insert of 3
        // rows of height 20 above the window adds 60 to both.
        if (pending_shift != 0) {
            for (row_slot const& s : slots) {
                if (!s.row) continue;
                move_to_y(s.row, s.row->frame().y0 + pending_shift);
                if (position_animation* a = vertical_animation(s.row)) {
                    std::vector<position_animation::keyframe> const frames = a->keyframes();
                    auto* shifted = new position_animation(s.row, position_animation::y_axis,
                                                           position_animation::smoothstep);
                    for (position_animation::keyframe const& f : frames) {
                        shifted->add_keyframe(f.time, f.value + pending_shift);
                    }
                    s.row->add_animation(shifted);
                }
            }
            pending_shift = 0;
            relayout = true;
        }
        if (relayout) {
            relayout = false;
            layout_rows(batch_animated && animating());
        }
        // A first row height measured while populating asks for one more round.
        for (int round = 0; round < 2 && range_dirty; ++round) {
            range_dirty = false;
            if (batch_animated) old_slot_count = slot_count();
            find_first_visible_row();
            if (first_slot_row_ != first_visible_row_) {
                old_slot_count = -1;
                // The window is about to start at another row, so rows still on their way out are
                // dropped at once. They are collected first because removing a child would break
                // the walk over siblings.
                std::vector<control*> removing;
                for (control* c = first_child(); c; c = c->next_sibling()) {
                    if (c->find_animation(name_remove_animation)) removing.push_back(c);
                }
                for (control* c : removing) remove_child(c);
            }
            if (update_row_range()) repopulate = false;
            old_slot_count = -1;
        }
        if (repopulate) {
            repopulate = false;
            populate_rows();
        }
        if (recreate_all) {
            recreate_all = false;
            // Runs at nesting 2, so its own end_changes only lowers the count.
            rows_changed(first_slot_row_, slot_count());
        }
        measure_widest_row();
        if (widths_dirty) {
            widths_dirty = false;
            set_row_widths();
        }
        update_content_size(true);
        // Told after rows, widths and content size are up to date, so a handler that reads the
        // table sees the batch's result.
        if (notify_selection) {
            notify_selection = false;
            tell_selection_changed();
        }
        change_mode = 0;
        batch_animated = rows_touched = false;
        change_anchor = -1;
        change_span_ = 0;
    }
    // Slots and frames may disagree in the middle of a batch, so the invariants are checked only
    // once the outermost one has closed.
    --nesting;
    if (nesting == 0) CORVANE_DCHECK(check_invariants());
}
