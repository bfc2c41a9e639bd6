/*
 * Wraps one content control as a table row and passes its mouse events on: first to the table's
 * data source, then to the table's handler, and if both decline, a single press of button 1 starts
 * a drag handler. Layout and size answers place the content inside the table's row padding.
 * Drawing and point tests share the clip line, which draw() resets once the row's vertical
 * animation is gone. The table pointer is not owned, so the table must outlive its rows.
 */
#include "ui/rows/table_row.h"

#include <limits>

#include "platform/interfaces/input_event.h"
#include "platform/interfaces/window.h"
#include "render/render_context.h"
#include "ui/control/position_animation.h"
#include "ui/rows/table_control.h"
#include "ui/rows/table_control_handler.h"
#include "ui/rows/table_row_drag_handler.h"
#include "ui/theme/interned_names.h"

theme_class table_row_class;

namespace {

void declare_table_row() {
    ensure_theme_class(&themed_control_class);
    table_row_class.finalise();
}

theme_class_registration table_row_registration(&table_row_class, "table_row", &themed_control_class,
                                                &declare_table_row);

}  // namespace

table_row::table_row(table_control* table, control* content) : table(table), content_(content) {
    if (content) add_child(content);
}

bool table_row::on_input(input_event const& event) {
    if (event.kind != mouse_button) return themed_control::on_input(event);
    // The callbacks below may remove this row or release the table, so both are held until the
    // return.
    SP<control> const keep(this);
    SP<table_control> const owner(table);
    int const row = table->row_at(event.data.mouse_button.y - table->rect_in_window().y0);
    if (row == -1) return false;
    table_data_source* source = table->source();
    if (source && source->row_event(table->source_row(row), event)) return true;
    if (table_control_handler* h = table->handler(); h && h->on_row_event(table->source_row(row), event)) return true;
    mouse_button_event_fields const& b = event.data.mouse_button;
    // A click count of 0 is a release and 2 or more a repeated click; neither starts a drag.
    if (b.button != 1 || b.clicks != 1 || !window()) return false;
    window()->begin_drag(new table_row_drag_handler(table, row, table->row_control(row), b.button, {b.x, b.y}));
    return true;
}

bool table_row::on_hover_enter() {
    // The small offset puts the lookup just inside this row, not on the edge it shares with the
    // row above.
    if (table_control_handler* h = table->handler()) h->on_hover_row(table->row_at(frame().y0 + 0.0001));
    return themed_control::on_hover_enter();
}

bool table_row::on_hover_leave() {
    if (table_control_handler* h = table->handler()) h->on_hover_end();
    return themed_control::on_hover_leave();
}

void table_row::draw(px_render_context* context, rect dirty) {
    // The clip line is in table coordinates and must be shifted by the row's top: a line at 60
    // over a row at 45 clips away the row's first 15 units.
    if (clip_line != 0 && !find_animation(name_position_y)) clip_line = 0;
    // The clip stays for the content, which is drawn after the row.
    if (clipped()) context->clip_rect({0, clip_line - frame().y0, bounds().x1, std::numeric_limits<double>::max()});
    themed_control::draw(context, dirty);
}

size_constraints_answer table_row::size_constraints(double available_width, double available_height) {
    if (!content_) return {{0, 0}, {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()},
                           {0, 0}};
    size_constraints_answer a = content_->size_constraints(available_width, available_height);
    rect const f = content_->frame();
    // A content that states no preference counts with its present size: a frame 120 wide with 4 of
    // padding on both sides makes the row prefer 128.
    if (a.preferred.x == 0) a.preferred.x = f.x1 - f.x0;
    if (a.preferred.y == 0) a.preferred.y = f.y1 - f.y0;
    rect const p = table->row_padding();
    a.preferred.x += p.x0 + p.x1;
    a.preferred.y += p.y0 + p.y1;
    return a;
}

bool table_row::contains_point(double x, double y) {
    // Uses the same shift as draw(), so the hidden part of a row can't be hit.
    if (clipped() && y + frame().y0 < clip_line) return false;
    return themed_control::contains_point(x, y);
}

void table_row::layout() {
    themed_control::layout();
    if (!content_) return;
    rect const p = table->row_padding();
    if (table->fill_viewport_width) {
        // The content is stretched in both directions here, whatever size it prefers.
        content_->set_frame({p.x0, p.y0, bounds().x1 - p.x1, bounds().y1 - p.y1});
        return;
    }
    rect const f = content_->frame();
    // A content never sized takes its preferred size once.
    if (f.x1 - f.x0 == 0 && f.y1 - f.y0 == 0) {
        vec2 const s = content_->size_constraints(0, 0).preferred;
        content_->set_frame({p.x0, p.y0, p.x0 + s.x, p.y0 + s.y});
        return;
    }
    // A content that has a size keeps it and is only moved.
    content_->set_position({p.x0, p.y0});
}

void table_row::hit_test(std::vector<SP<control>>* out, double x, double y) {
    if (!visible()) return;
    // The row goes in before its content, so the list runs from outer to inner controls.
    out->emplace_back(this);
    // The content's frame is read below and must be current.
    layout_if_needed();
    if (!content_ || !content_->visible()) return;
    rect const f = content_->frame();
    content_->hit_test(out, x - f.x0, y - f.y0);
}
