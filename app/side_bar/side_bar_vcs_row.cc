/*
 * Lays out an icon, a name and a git badge in one row, then corrects the badge's place at each
 * draw. The preferred sizes are measured once into a cache that measuring and layout share;
 * changes of margin, spacing or children drop it. Layout puts the badge at the row's own right
 * edge, and drawing then moves it to the visible edge of the enclosing scroll area and sets the
 * name's fade to match.
 */
#include "app/side_bar/side_bar_vcs_row.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "render/ui_scale.h"
#include "app/side_bar/vcs_status_badge.h"
#include "ui/label/label_control.h"
#include "ui/label/scale_rect.h"
#include "ui/rows/table_control.h"
#include "ui/rows/tree_row.h"
#include "ui/scroll/scroll_area_control.h"
#include "ui/theme/theme_class.h"

theme_class side_bar_vcs_row_class;

namespace {

void declare_side_bar_vcs_row() {
    ensure_theme_class(&control_class);
    theme_class* d = &side_bar_vcs_row_class;
    add_property_impl("spacing", &side_bar_vcs_row::spacing, &side_bar_vcs_row::set_spacing, 4.0, d);
    add_property_impl("content_margin", &side_bar_vcs_row::content_margin, &side_bar_vcs_row::set_content_margin,
                      rect{}, d);
    d->finalise();
}

theme_class_registration side_bar_vcs_row_registration(&side_bar_vcs_row_class, "side_bar_vcs_row", &control_class,
                                                       &declare_side_bar_vcs_row);

vec2 preferred_of(control* c) { return c ? c->size_constraints(0, 0).preferred : vec2{0, 0}; }

}  // namespace

side_bar_vcs_row::side_bar_vcs_row(SP<control> icon, SP<label_control> label, SP<control> badge)
    : icon_(std::move(icon)), label_(std::move(label)), badge_(std::move(badge)), spacing_(to_device_pixels(4)) {
    set_theme_class("file_system_entry");
    if (icon_) add_child(icon_.get());
    add_child(label_.get());
    if (badge_) {
        add_child(badge_.get());
        uint64_t const status = badge_->attributes() & status_attribute_mask;
        // Only the status bits are replaced; the row's other attributes stay. They are copied
        // once, here, so a later change on the badge does not reach the row by this path.
        set_attributes((attributes() & ~status_attribute_mask) | status, true);
    }
}

void side_bar_vcs_row::set_spacing(double logical) {
    double const device = to_device_pixels(logical);
    // Compared after scaling, as the stored value is in device pixels; an unchanged spacing costs
    // no new layout.
    if (device == spacing_) return;
    spacing_ = device;
    size_changed();
}

void side_bar_vcs_row::set_content_margin(rect logical) {
    rect const device = scale_rect(logical);
    if (device == margin_) return;
    margin_ = device;
    size_changed();
}

void side_bar_vcs_row::drop_size_cache() { cache_valid = false; }

void side_bar_vcs_row::size_changed() {
    drop_size_cache();
    set_needs_layout();
    if (parent()) parent()->child_size_changed(this);
}

void side_bar_vcs_row::fill_size_cache() {
    if (cache_valid) return;
    icon_size = preferred_of(icon_.get());
    label_size = preferred_of(label_.get());
    badge_size = preferred_of(badge_.get());
    // The margin's x0 and x1 are widths, not positions. With margins of 2, spacing 4, icon 16,
    // label 50 and badge 10 the width is 2 + 2 + 50 + 20 + 14 = 88.
    double width = margin_.x0 + margin_.x1 + label_size.x;
    if (icon_) width += icon_size.x + spacing_;
    if (badge_) width += badge_size.x + spacing_;
    double const tallest = std::max({label_size.y, icon_size.y, badge_size.y});
    preferred = {width, margin_.y0 + margin_.y1 + tallest};
    cache_valid = true;
}

size_constraints_answer side_bar_vcs_row::size_constraints(double, double) {
    fill_size_cache();
    double const unbounded = std::numeric_limits<double>::infinity();
    // No minimum and no maximum: the row accepts any size, and layout() gives the shortage or
    // surplus of width to the label.
    return {{0, 0}, {unbounded, unbounded}, preferred};
}

void side_bar_vcs_row::child_size_changed(control*) { size_changed(); }

void side_bar_vcs_row::on_children_changed() {
    drop_size_cache();
    set_needs_layout();
}

void side_bar_vcs_row::layout() {
    fill_size_cache();
    rect const f = frame();
    // Children are placed relative to the row. At width 100, with margins of 2, spacing 4, icon 16
    // and badge 10, the badge spans 88 to 98 and the label 22 to 88.
    double const inner_width = (f.x1 - f.x0) - margin_.x0 - margin_.x1;
    double const inner_height = (f.y1 - f.y0) - margin_.y0 - margin_.y1;
    auto centred = [&](double height) { return margin_.y0 + (inner_height - height) * 0.5; };
    double x = margin_.x0;
    double remaining = inner_width;
    if (icon_) {
        double const y = centred(icon_size.y);
        icon_->set_frame({x, y, x + icon_size.x, y + icon_size.y});
        x += icon_size.x + spacing_;
        remaining -= icon_size.x + spacing_;
    }
    if (badge_) {
        double const right = (f.x1 - f.x0) - margin_.x1;
        double const y = centred(badge_size.y);
        badge_->set_frame({right - badge_size.x, y, right, y + badge_size.y});
        remaining -= badge_size.x;
    }
    double const y = centred(label_size.y);
    // In a row too narrow for icon and badge the label's width stops at zero instead of turning
    // negative.
    label_->set_frame({x, y, x + std::max(remaining, 0.0), y + label_size.y});
}

// Done here and not in layout(), because the place depends on the frames of ancestors, which can
// change without this row being laid out.
void side_bar_vcs_row::draw(px_render_context*, rect) { place_badge(); }

// The badge follows the visible right edge of the side bar's scroll area,
// which a row wider than the side bar would otherwise push out of view.
void side_bar_vcs_row::place_badge() {
    // A badge that wants no width counts as none; -1 is passed wherever the name needs no fade.
    if (!badge_ || preferred_of(badge_.get()).x <= 0) {
        label_->set_fade_width(-1);
        return;
    }
    double x = frame().x0;
    double allowance = margin_.x1;
    scroll_area_control* area = nullptr;
    bool below_row = false;
    // Sums the offsets up to the scroll area, whose own frame is left out by the break, so `x` is
    // the row's left edge in the area's coordinates. A table's right padding counts only when a
    // tree row was passed on the way up.
    for (control* c = parent(); c; c = c->parent()) {
        if (auto* table = dynamic_cast<table_control*>(c); table && below_row) allowance += table->row_padding().x1;
        if (dynamic_cast<tree_row*>(c)) below_row = true;
        if ((area = dynamic_cast<scroll_area_control*>(c))) break;
        x += c->frame().x0;
    }
    // Outside a tree row in a scroll area there is no edge to follow, so the badge stays where
    // layout() put it.
    if (!area || !below_row) {
        label_->set_fade_width(-1);
        return;
    }
    double const row_x = x - area->content_margin().x0;
    rect const view = area->viewport()->frame();
    double const visible_width = view.x1 - view.x0;
    double const badge_width = preferred_of(badge_.get()).x;
    double const row_width = size_constraints(0, 0).preferred.x;
    double const label_left = label_->frame().x0;
    // In row coordinates: a visible width of 200, row at 10, badge of 12 and allowance of 6 give
    // 172.
    double const target = visible_width - row_x - badge_width - allowance;
    rect const b = badge_->frame();
    // The badge goes no further left than the label's start, however narrow the view; its height
    // and width are kept.
    double const left = std::max(label_left, target);
    badge_->set_frame({left, b.y0, left + (b.x1 - b.x0), b.y1});
    // The small tolerance keeps rounding from fading a row that just fits. With the numbers above,
    // a row 150 wide ends at 166 and is not faded; one 300 wide ends at 316, so a label starting
    // at 22 gets a fade width of 150.
    if (row_x + row_width + allowance <= visible_width + 0.0001) {
        label_->set_fade_width(-1);
    } else {
        label_->set_fade_width(std::max(target - label_left, 0.0));
    }
}
