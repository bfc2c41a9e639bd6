// The table's row slots, measuring, sizing, scrolling and input. The
// change batches are in table_control_changes.cc, row drags in
// table_control_drag.cc.

#include "ui/rows/table_control.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/dcheck.h"
#include "platform/interfaces/input_event.h"
#include "render/interface_settings.h"
#include "render/ui_scale.h"
#include "ui/control/position_animation.h"
#include "ui/rows/table_commands.h"
#include "ui/rows/table_control_handler.h"
#include "ui/rows/table_row.h"
#include "ui/theme/interned_names.h"

theme_class table_control_class;

namespace {

void declare_table_control() {
    ensure_theme_class(&themed_control_class);
    theme_class* d = &table_control_class;
    add_property_impl("row_padding", &table_control::row_padding, &table_control::set_row_padding, rect{1, 1, 1, 1},
                      d);
    add_property_impl("indent_offset", &table_control::indent_offset, &table_control::set_indent_offset, 0, d);
    add_property_impl("dark_content", &table_control::dark_content, &table_control::set_dark_content, false, d);
    d->finalise();
}

theme_class_registration table_control_registration(&table_control_class, "table_control", &themed_control_class,
                                                    &declare_table_control);

}  // namespace

table_control::table_control(SP<table_data_source> source, substring table_classes, substring row_classes,
                             bool defer_subscription)
    : source_(std::move(source)), row_classes(theme_class_list::parse(row_classes)) {
    set_theme_class(table_classes);
    // Subscribing creates rows at once. With defer_subscription the caller has to call subscribe()
    // later, and until then the table has no rows.
    if (!defer_subscription) subscribe();
}

table_control::~table_control() {
    // The source can outlive the table through other references, so its pointer back to the table
    // is cleared.
    if (source_) source_->set_subscriber(nullptr);
}

void table_control::subscribe() {
    source_->set_subscriber(this);
    // While the row height is unknown this makes a single slot, whose row sets the height;
    // settle() then makes the slots that fill the view.
    update_row_range();
    settle();
}

// --- slots

int table_control::wanted_slot_count() const {
    // One slot is enough to measure the first row.
    if (row_height_ == 0) return 1;
    double const h = static_cast<float>(row_height_);
    // The extra slot covers a view that starts partway through a row. A view 100 high with rows of
    // 30 needs ceil(3.33) + 1 = 5 slots.
    return std::max(0, static_cast<int>(std::ceil((visible.y1 - visible.y0) / h)) + 1);
}

void table_control::find_first_visible_row() {
    // A view starting at 95 with rows of 30 begins with row 3; a view scrolled above the top is
    // held at row 0.
    if (row_height_ != 0) first_visible_row_ = std::max(0, static_cast<int>(std::trunc(visible.y0 / row_height_)));
}

// Moves the slots to the current view, keeping the controls of rows that stay in it. When the
// first row goes from 3 to 5, old slot 2 holds row 5 and becomes slot 0. Returns false if neither
// the first row nor the slot count changed.
bool table_control::update_row_range() {
    int const wanted = wanted_slot_count();
    if (first_slot_row_ == first_visible_row_ && slot_count() == wanted) return false;
    std::vector<row_slot> next(static_cast<std::size_t>(wanted));
    for (int i = 0; i < slot_count(); ++i) {
        int const j = first_slot_row_ + i - first_visible_row_;
        if (j < 0 || j >= wanted) continue;
        next[static_cast<std::size_t>(j)] = slots[static_cast<std::size_t>(i)];
        // Emptying the old slot marks the row as kept; whatever is still in the old slots
        // afterwards is removed from the table.
        slots[static_cast<std::size_t>(i)] = {};
    }
    for (row_slot const& s : slots) {
        if (s.row) remove_child(s.row);
    }
    slots = std::move(next);
    first_slot_row_ = first_visible_row_;
    populate_rows();
    return true;
}

void table_control::populate_rows() {
    int const count = source_->row_count();
    for (int i = 0; i < slot_count(); ++i) {
        row_slot const& s = slots[static_cast<std::size_t>(i)];
        int const row = first_slot_row_ + i;
        // The dragged row is held in dragged_row_ and its slot stays empty, a rule
        // check_invariants tests.
        if (s.row || row >= count || row == drag_source_row_) continue;
        if (SP<control> content = source_->create_row_control(row)) install_row_control(row, content);
    }
    // The mark counts for one pass only, so a row made later by scrolling does not slide in.
    for (row_slot& s : slots) s.animate_in = false;
}

SP<control> table_control::create_row(int, control* content) {
    SP<control> row(new table_row(this, content));
    row->set_theme_class_list(row_classes);
    return row;
}

int table_control::expansion_slide_rows(int anchor) {
    // One past the last slot still counts. The distance is a single row however many rows were
    // added.
    return first_slot_row_ <= anchor && anchor <= first_slot_row_ + slot_count() ? 1 : 0;
}

double table_control::row_width() {
    return fill_viewport_width ? visible.x1 - visible.x0 : bounds().x1;
}

// Gives the y of a row while a drag previews its result. With row 2 dragged to 5, rows 3 to 5 move
// up by one height; with row 5 dragged to 2, rows 2 to 4 move down. The dragged row itself is not
// shifted.
double table_control::preview_y(int row) const {
    double const h = row_height_;
    double y = h * row;
    if (drag_source_row_ != -1) {
        int const s = drag_source_row_, t = drag_target_row_;
        if (t <= row && row < s) y += h;
        if (s < row && row <= t) y -= h;
    }
    return y;
}

bool table_control::animating() const {
    return animations_allowed && ui_settings().animation_enabled;
}

namespace {

void animate_axis(control* c, int axis, std::initializer_list<position_animation::keyframe> frames) {
    auto* a = new position_animation(c, axis, position_animation::smoothstep);
    for (position_animation::keyframe const& f : frames) a->add_keyframe(f.time, f.value);
    c->add_animation(a);
}

}  // namespace

// Wraps the content in a row, measures and places it, starts its entry animation if one is due,
// and adds it to the table. A row outside the slots is ignored unless it is the dragged one.
void table_control::install_row_control(int row, SP<control> const& content) {
    int const slot = row - first_slot_row_;
    bool const for_drag = row == drag_source_row_;
    if (!for_drag && (slot < 0 || slot >= slot_count())) return;
    SP<control> const row_ctl = create_row(row, content.get());
    // The states and the theme go in before the size is asked for, so that the measurement is of
    // the row as it will be shown.
    row_ctl->set_attribute(attr_selected, source_->is_selected(row), false);
    row_ctl->set_attribute(attr_highlighted, source_->is_current(row), false);
    row_ctl->set_theme(current_theme());
    size_constraints_answer const size = row_ctl->size_constraints(0, 0);
    if (row_height_ == 0) {
        double const h = pixel_round(ui_scale(), size.preferred.y);
        // A row of no height (or of none that is a number) measures nothing.
        if (std::isfinite(h) && h > 0) row_height_ = h;
        // The slots were counted for an unknown height; this makes settle() count them again.
        range_dirty = true;
    }
    double const h = row_height_;
    double const width = size.preferred.x;
    if (width > widest_width_) {
        widest_width_ = width;
        widest_row_ = row;
        content_size_dirty = widths_dirty = true;
    } else if (row == widest_row_) {
        // The widest row was made anew and is no wider than before, so the record no longer holds.
        // It is dropped, and measure_widest_row() looks for a new one.
        widest_width_ = 0;
        widest_row_ = -1;
        widest_dirty = true;
    }
    double const y = preview_y(row);
    double const w = row_width();
    row_ctl->set_frame({0, y, w, y + h});

    bool const animate_in = !for_drag && slots[static_cast<std::size_t>(slot)].animate_in;
    if (animating() && !for_drag) {
        double const t = batch_start;
        if (animate_in && change_mode == 0) {
            // In mode 0 a new row waits beyond the right edge until 0.1 after the batch start and
            // reaches its place at 0.2.
            double const from = bounds().x1;
            row_ctl->set_frame({from, y, from + w, y + h});
            animate_axis(row_ctl.get(), position_animation::x_axis, {{t, from}, {t + 0.1, from}, {t + 0.2, 0}});
        } else if (animate_in && change_mode == 1) {
            int const n = expansion_slide_rows(change_anchor);
            if (n >= 1) {
                // In mode 1 a new row slides down from under the anchor row, and the clip line
                // hides it above that row's bottom edge. With anchor 4 and rows of 20, row 5 moves
                // from 80 to 100 and is clipped at 100.
                row_ctl->set_frame({0, y - n * h, w, y - n * h + h});
                animate_axis(row_ctl.get(), position_animation::y_axis, {{t, y - n * h}, {t + 0.15, y}});
                if (auto* r = dynamic_cast<table_row*>(row_ctl.get())) r->clip_line = (change_anchor + 1) * h;
            }
        } else if (old_slot_count != -1 && row - first_slot_row_ >= old_slot_count) {
            // Rows past the old slot count come up from below the last slot, keeping their
            // spacing. With first row 10, 8 slots, an old count of 6 and rows of 20, row 16 starts
            // at 360 and row 17 at 380.
            double const from = (first_slot_row_ + slot_count()) * h + (row - first_slot_row_ - old_slot_count) * h;
            row_ctl->set_frame({0, from, w, from + h});
            if (change_mode == 1) {
                animate_axis(row_ctl.get(), position_animation::y_axis, {{t, from}, {t + 0.15, y}});
            } else {
                animate_axis(row_ctl.get(), position_animation::y_axis, {{t, from}, {t + 0.1, from}, {t + 0.2, y}});
            }
        }
    }

    if (for_drag) {
        // There is one dragged row at a time, so an earlier control for it leaves before the new
        // one takes over.
        if (dragged_row_) remove_child(dragged_row_);
        dragged_row_ = row_ctl.get();
        dragged_row_->set_z_order(-1);
    } else {
        slots[static_cast<std::size_t>(slot)].row = row_ctl.get();
    }
    add_child(row_ctl.get());
}

// Measures row 0 and applies its height to every row. The control in the first slot is used if it
// shows row 0; otherwise a temporary row is built, which never becomes a child of the table.
void table_control::measure_row_height() {
    if (source_->row_count() <= 0) return;
    double preferred = 0;
    if (first_slot_row_ == 0 && slot_count() > 0 && slots[0].row) {
        preferred = slots[0].row->size_constraints(0, 0).preferred.y;
    } else {
        SP<control> const content = source_->create_row_control(0);
        if (!content) return;
        SP<control> const probe = create_row(0, content.get());
        probe->set_theme(current_theme());
        preferred = probe->size_constraints(0, 0).preferred.y;
    }
    double const h = pixel_round(ui_scale(), preferred);
    // An unusable or unchanged height leaves the layout alone. Callers that need a full pass set
    // the height to 0 first.
    if (!std::isfinite(h) || h <= 0 || h == row_height_) return;
    row_height_ = h;
    double const w = row_width();
    for (int i = 0; i < slot_count(); ++i) {
        control* c = slots[static_cast<std::size_t>(i)].row;
        if (!c) continue;
        // A running position animation would carry the row on to a place worked out from the old
        // height.
        c->remove_animation(name_position_x);
        c->remove_animation(name_position_y);
        double const y = h * (first_slot_row_ + i);
        c->set_frame({0, y, w, y + h});
    }
    update_row_range();
    content_size_dirty = true;
    // Inside a batch the dirty flag stays set and the size is left for later.
    if (nesting == 0) update_content_size(false);
    if (parent()) parent()->child_size_changed(this);
}

void table_control::settle() {
    if (nesting != 0 || !range_dirty) return;
    range_dirty = false;
    find_first_visible_row();
    update_row_range();
    // Rows without a usable height set the flag again while they are being made; clearing it here
    // stops after one pass instead of repeating at the next call.
    range_dirty = false;
    content_size_dirty = true;
    update_content_size(false);
}

void table_control::set_row_widths() {
    double const w = row_width();
    for (row_slot const& s : slots) {
        if (!s.row) continue;
        rect const f = s.row->frame();
        s.row->set_frame({f.x0, f.y0, f.x0 + w, f.y1});
    }
}

void table_control::measure_widest_row() {
    if (!widest_dirty) return;
    widest_dirty = false;
    for (int i = 0; i < slot_count(); ++i) {
        control* c = slots[static_cast<std::size_t>(i)].row;
        if (!c) continue;
        // Only rows in slots are measured, so the content width reflects rows that have been
        // shown, not every row of the source.
        double const w = c->size_constraints(0, 0).preferred.x;
        if (w > widest_width_) {
            widest_width_ = w;
            widest_row_ = first_slot_row_ + i;
            content_size_dirty = widths_dirty = true;
        }
    }
}

void table_control::update_content_size(bool may_animate) {
    if (!content_size_dirty) return;
    content_size_dirty = false;
    vec2 const next{widest_width_, row_height_ * source_->row_count()};
    // Differences this small are taken as rounding and cause no new layout.
    if (std::fabs(next.x - content_size.x) < 1e-10 && std::fabs(next.y - content_size.y) < 1e-10) return;
    vec2 const old = content_size;
    content_size = next;
    if (!scroller_) {
        if (parent()) parent()->child_size_changed(this);
        return;
    }
    // An expansion resizes the content over the same 0.15 that the rows take to slide, so the two
    // stay in step.
    if (may_animate && change_mode == 1 && batch_animated && ui_settings().animation_enabled) {
        content_size_keyframe const frames[2] = {{batch_start, old.x, old.y},
                                                 {batch_start + 0.15, next.x, next.y}};
        scroller_->animate_content_size(frames, 2);
        return;
    }
    // An animation still running would go on towards an outdated size.
    scroller_->stop_content_size_animation();
    if (parent()) parent()->child_size_changed(this);
}

control* table_control::row_control(int row) const {
    int const i = row - first_slot_row_;
    if (i < 0 || i >= slot_count()) return nullptr;
    return slots[static_cast<std::size_t>(i)].row;
}

int table_control::row_at(double y) {
    if (row_height_ == 0) return -1;
    double const r = std::trunc(y / row_height_);
    // The range is checked before the conversion to int, so a huge y cannot overflow it, and the
    // negated test also catches NaN. With rows of 20, a y of 45 is row 2.
    if (!(r >= 0) || r >= source_->row_count()) return -1;
    return static_cast<int>(r);
}

// --- sizes, layout, focus, commands

size_constraints_answer table_control::size_constraints(double, double) {
    double const inf = std::numeric_limits<double>::infinity();
    int const count = source_->row_count();
    // The minimum covers at most min_visible_rows: three rows of 20 with a minimum of five ask for
    // 60, ten rows ask for 100. The preferred height shows every row.
    return {{0, row_height_ * std::min<double>(count, min_visible_rows)}, {inf, inf},
            {widest_width_, row_height_ * count}};
}

void table_control::set_min_visible_rows(double rows) {
    if (rows == min_visible_rows) return;
    min_visible_rows = rows;
    if (parent()) parent()->child_size_changed(this);
}

void table_control::layout() {
    themed_control::layout();
    set_row_widths();
    if (pending_reveal_row == -1) return;
    int const row = pending_reveal_row, mode = pending_reveal_mode;
    if (row_height_ == 0) return;
    // Cleared before the call, because scroll_to_row stores the request again if the view is still
    // lower than one row.
    pending_reveal_row = -1;
    pending_reveal_mode = 2;
    scroll_to_row(row, mode, false);
}

// An empty table has no row to act on and takes no focus.
bool table_control::accepts_focus() { return focusable && source_->row_count() != 0; }

void table_control::create_commands(std::vector<command*>* out) {
    themed_control::create_commands(out);
    add_table_commands(this, out);
}

bool table_control::on_input(input_event const& event) {
    // The handlers below may drop the last outside reference to the table; this one keeps it alive
    // until the call returns.
    SP<control> const keep(this);
    if (event.kind == mouse_button && event.data.mouse_button.button == 1 && event.data.mouse_button.clicks >= 1 &&
        accepts_focus()) {
        focus(nullptr);
    }
    // The data source sees the event first, then the handler, then the base class; the first to
    // return true ends the chain.
    if (source_->on_input(event)) return true;
    if (handler_ && handler_->on_input_event(event)) return true;
    return themed_control::on_input(event);
}

void table_control::on_theme_changed() {
    themed_control::on_theme_changed();
    // Zero makes the new measurement count even if the height comes out the same. In an empty
    // table it stays 0, and the first row made later sets it.
    row_height_ = 0;
    measure_row_height();
}

void table_control::on_scale_changed(double scale) {
    themed_control::on_scale_changed(scale);
    // A height that rounding at the new scale leaves as it is needs no new measurement.
    if (pixel_round(scale, row_height_) != row_height_) measure_row_height();
}

void table_control::set_tint_index(int index) {
    themed_control::set_tint_index(index);
    update_dark_content();
}

void table_control::set_tint_color(packed_color c) {
    themed_control::set_tint_color(c);
    update_dark_content();
}

void table_control::update_dark_content() {
    uint32_t const v = tint_color().rgba;
    // Without a tint, or with a top byte of 0, the present value stays, which may have come from
    // the theme property.
    if (tint_index() == -1 || (v >> 24) == 0) return;
    // All three colour bytes must be below 0x80: 0xff202030 counts as dark, 0xff2020c0 does not.
    dark_content_ = ((v >> 16) & 0xff) < 0x80 && ((v >> 8) & 0xff) < 0x80 && (v & 0xff) < 0x80;
}

bool table_control::scroll_bar_color(uint32_t* out) {
    uint32_t const v = tint_color().rgba;
    if ((v >> 24) == 0) return false;
    *out = v;
    return true;
}

// --- theme properties

void table_control::set_row_padding(rect logical) {
    rect const device{to_device_pixels(logical.x0), to_device_pixels(logical.y0), to_device_pixels(logical.x1),
                      to_device_pixels(logical.y1)};
    // The comparison is in device pixels, so a logical change that ends at the same pixels costs
    // nothing.
    if (device == row_padding_) return;
    row_padding_ = device;
    // Padding is part of a row's height, so the rows have to be measured again.
    row_height_ = 0;
    measure_row_height();
}

void table_control::set_indent_offset(int logical) {
    double const device = to_device_pixels(logical);
    if (device == indent_offset_) return;
    indent_offset_ = device;
    for (row_slot const& s : slots) {
        // The indent needs only a new layout of the rows in slots; the row height is not measured
        // again.
        if (s.row) s.row->set_needs_layout();
    }
}

// --- scrolling

void table_control::on_visible_rect_changed(rect current, rect) {
    // Stored first, because the first row, the slot count and the row width are all worked out
    // from it.
    visible = current;
    int const old_first = first_visible_row_, old_count = slot_count();
    find_first_visible_row();
    update_row_range();
    set_row_widths();
    measure_widest_row();
    // Rows made just above may have set the row height for the first time, in which case the slots
    // are counted again here.
    settle();
    if (nesting == 0) update_content_size(false);
    if (handler_ && (first_visible_row_ != old_first || slot_count() != old_count)) {
        // The second argument is a count, the slots without the spare one, not the number of the
        // last row.
        handler_->visible_range_changed(first_visible_row_, slot_count() - 1);
    }
    CORVANE_DCHECK(check_invariants());
}

void table_control::set_position(vec2 p) {
    anchor_x = p.x;
    if (row_height_ != 0) {
        // Kept as a row and an offset, the position stays on the same row when the height changes.
        // A y of 95 with rows of 30 is row 3 plus 5; with rows of 40, position() gives 125.
        anchor_row = static_cast<int>(std::trunc(p.y / row_height_));
        anchor_offset = p.y - row_height_ * anchor_row;
        anchor_absolute = false;
    } else {
        anchor_offset = p.y;
        anchor_row = -1;
        // Without a row height the y is kept as it came, and position() returns it unchanged.
        anchor_absolute = true;
    }
}

vec2 table_control::position() {
    if (anchor_absolute || anchor_row == -1) return {anchor_x, anchor_offset};
    return {anchor_x, row_height_ * anchor_row + anchor_offset};
}

void table_control::scroll_to_row(int row, int mode, bool animate) {
    if (row_height_ == 0) {
        // Without a height the row has no place yet; layout() tries again once there is one.
        pending_reveal_row = row;
        return;
    }
    if (row < 0 || row >= source_->row_count()) return;
    double const h = row_height_;
    // A view lower than one row is taken as not laid out yet, so the request waits for the next
    // layout.
    if (std::trunc((visible.y1 - visible.y0) / h) <= 0) {
        pending_reveal_row = row;
        pending_reveal_mode = mode;
        set_needs_layout();
        return;
    }
    if (!scroller_) return;
    double const x0 = visible.x0;
    // The rectangle has no width and sits at the view's present left edge, so it asks for vertical
    // movement only.
    scroller_->scroll_to_rect({x0, h * row, x0, h * (row + 1)}, mode, animate, false);
}

// --- the checker

std::string table_control::check_invariants() {
    std::string out;
    auto fail = [&out](std::string const& what) {
        // The first failure is kept and later ones are dropped; an empty result means that every
        // check passed.
        if (out.empty()) out = what;
    };
    // The slots may differ from the view while a batch is open, so this check and the next apply
    // only outside one.
    if (slot_count() != wanted_slot_count() && nesting == 0) fail("slot count differs from the visible rows + 1");
    if (nesting == 0 && first_slot_row_ != first_visible_row_) fail("slots start away from the first visible row");
    int const count = source_->row_count();
    for (int i = 0; i < slot_count(); ++i) {
        control* c = slots[static_cast<std::size_t>(i)].row;
        int const row = first_slot_row_ + i;
        if (!c) continue;
        if (c->parent() != this) fail("slot " + std::to_string(i) + " holds a row that is not a child");
        if (row >= count) fail("slot " + std::to_string(i) + " shows row " + std::to_string(row) + " past the end");
        if (row == drag_source_row_) fail("the dragged row also sits in its slot");
        for (int j = i + 1; j < slot_count(); ++j) {
            if (slots[static_cast<std::size_t>(j)].row == c) fail("one row control in two slots");
        }
    }
    // The dragged row's number and its control must be set and cleared together.
    if ((drag_source_row_ == -1) != (dragged_row_ == nullptr)) fail("drag state half set");
    if (dragged_row_ && dragged_row_->parent() != this) fail("the dragged row is not a child");
    if (nesting < 0) fail("batch nesting below 0");
    return out;
}
