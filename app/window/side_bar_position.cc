// Where the editor window's side bar stands: at its edge while shown and
// it has something to show, just outside the window otherwise, sliding
// between the two; and the resize handle on its inner edge.

#include <cmath>
#include <cstdlib>

#include "app/window/edit_window.h"
#include "app/window/folders/folder_list.h"
#include "app/window/layout/window_parts_layout.h"
#include "render/interface_settings.h"
#include "render/ui_scale.h"
#include "ui/control/layout_influencing_position_animation.h"
#include "ui/control/ui_clock.h"
#include "ui/drag/drag_handler.h"
#include "ui/theme/interned_names.h"

namespace {

constexpr double slide_pixels_per_second = 1250;
constexpr double least_side_bar_width = 50;

position_animation* slide_of(control* c) {
    return static_cast<position_animation*>(c->find_animation(name_position_x));
}

}  // namespace

bool edit_window::side_bar_has_content() const {
    return current_flags_->show_open_files || folders_->folder_count() > 0;
}

bool edit_window::side_bar_shown() const { return current_flags_->side_bar_visible && side_bar_has_content(); }

void edit_window::toggle_side_bar(bool animate) {
    current_flags_->side_bar_visible = !current_flags_->side_bar_visible;
    update_side_bar_position(animate);
}

double edit_window::side_bar_target_x(bool shown) const {
    return ::side_bar_target_x(bounds().x1, side_bar_width_, shown, sidebar_on_right_);
}

bool edit_window::side_bar_at_shown_position() const {
    double const target = sidebar_on_right_ ? pixel_round(ui_scale(), bounds().x1 - side_bar_width_) : 0;
    position_animation* slide = slide_of(side_bar_.get());
    double const x = slide && !slide->keyframes().empty() ? slide->keyframes().back().value : side_bar_->frame().x0;
    return std::abs(x - target) <= 1e-10;
}

void edit_window::update_side_bar_position(bool animate) {
    if (destroying_) return;
    bool const shown = side_bar_shown();
    if (shown == side_bar_at_shown_position()) return;
    if (session_depth_ == 0 && !loading_session_ && animate && ui_settings().animation_enabled) {
        double const now = ui_now_seconds();
        double const from = side_bar_->frame().x0;
        double const target = side_bar_target_x(shown);
        auto* slide = new layout_influencing_position_animation(side_bar_.get(), position_animation::x_axis,
                                                                position_animation::linear);
        slide->add_keyframe(now, from);
        slide->add_keyframe(now + std::abs(from - target) / slide_pixels_per_second, target);
        side_bar_->add_animation(slide);
    } else {
        // The next layout puts it at its place at once.
        side_bar_->remove_animation(name_position_x);
    }
    if (!shown && side_bar_->is_in_focus_chain()) panes_->focus(nullptr);
    set_needs_layout();
}

void edit_window::set_side_bar_content(SP<control> content) {
    while (control* old = side_bar_->first_child()) side_bar_->remove_child(old);
    if (content) side_bar_->add_child(content.get());
}

void edit_window::add_side_bar_resize_handle(std::vector<resize_handle>* out) {
    if (!side_bar_at_shown_position()) return;
    side_bar_->add_edge_resize_handle(sidebar_on_right_ ? 0 : 1, side_bar_resize_handle, out, side_bar_width_,
                                      to_device_pixels(least_side_bar_width));
}

SP<drag_handler> edit_window::side_bar_resize_drag(input_event const& start) {
    if (!side_bar_at_shown_position()) return nullptr;
    control* content = side_bar_->first_child();
    rect const area = bounds();
    // The rows' own width; the resizer ignores a snap outside its bounds.
    double const snap = content ? content->size_constraints(area.x1, area.y1).preferred.x + 1 : 0;
    // The handle is on the inner edge; dragging away from the window's edge
    // widens the side bar, which is the resizer's form of the other edge.
    return side_bar_->make_edge_resizer(&side_bar_width_, sidebar_on_right_ ? 1 : 0, start,
                                        to_device_pixels(least_side_bar_width), snap);
}
