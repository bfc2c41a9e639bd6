#include "ui/scroll/scroll_bar_control.h"

theme_class scroll_bar_control_class;
theme_class scroll_track_control_class;
theme_class scroll_puck_control_class;
theme_class scroll_corner_control_class;

namespace {

void declare_scroll_bar_control() {
    ensure_theme_class(&themed_control_class);
    scroll_bar_control_class.finalise();
}
void declare_scroll_track_control() {
    ensure_theme_class(&themed_control_class);
    scroll_track_control_class.finalise();
}
void declare_scroll_puck_control() {
    ensure_theme_class(&themed_control_class);
    scroll_puck_control_class.finalise();
}
void declare_scroll_corner_control() {
    ensure_theme_class(&themed_control_class);
    scroll_corner_control_class.finalise();
}

theme_class_registration scroll_bar_registration(&scroll_bar_control_class, "scroll_bar_control",
                                                 &themed_control_class, &declare_scroll_bar_control);
theme_class_registration scroll_track_registration(&scroll_track_control_class, "scroll_track_control",
                                                   &themed_control_class, &declare_scroll_track_control);
theme_class_registration scroll_puck_registration(&scroll_puck_control_class, "puck_control", &themed_control_class,
                                                  &declare_scroll_puck_control);
theme_class_registration scroll_corner_registration(&scroll_corner_control_class, "scroll_corner_control",
                                                    &themed_control_class, &declare_scroll_corner_control);

}  // namespace

void scroll_track_control::set_markers(std::vector<scroll_marker> const& markers, double extent_height) {
    marker_list = markers;
    extent = extent_height;
    invalidate();
}

scroll_bar_control::scroll_bar_control(scroll_data_source* source, int orientation)
    : source(source), track_(new scroll_track_control), puck_(new themed_control) {
    puck_->set_theme_class("puck_control");
    add_child(track_.get());
    add_child(puck_.get());
    if (orientation == 1) {
        add_attributes(attr_horizontal, false);
        track_->add_attributes(attr_horizontal, false);
    }
    source->add_subscriber(this);
}

scroll_bar_control::~scroll_bar_control() {
    if (source) source->remove_subscriber(this);
}

bool scroll_bar_control::on_hover_enter() {
    themed_control::on_hover_enter();
    if (source) source->on_scroll_bar_hover(this, true);
    return true;
}

bool scroll_bar_control::on_hover_leave() {
    themed_control::on_hover_leave();
    if (source) source->on_scroll_bar_hover(this, false);
    return true;
}

void scroll_bar_control::set_color(uint32_t packed) {
    set_tint_color(packed_color{packed});
    track_->set_tint_color(packed_color{packed});
    puck_->set_tint_color(packed_color{packed});
}

void scroll_bar_control::add_part_attributes(uint64_t bits, bool animated) {
    add_attributes(bits, animated);
    track_->add_attributes(bits, animated);
    puck_->add_attributes(bits, animated);
}

void scroll_bar_control::remove_part_attributes(uint64_t bits, bool animated) {
    remove_attributes(bits, animated);
    track_->remove_attributes(bits, animated);
    puck_->remove_attributes(bits, animated);
}

void scroll_bar_control::set_track_opacity(bool visible, float opacity) {
    set_opacity(opacity);
    set_visible(visible);
    track_->set_opacity(opacity);
    track_->set_visible(visible);
}
