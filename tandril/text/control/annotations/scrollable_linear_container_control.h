#pragma once
// A linear container that a scroll area scrolls: the annotation popup's
// column of annotations. It keeps the position the scroll area gives it and
// steps 10 pixels of the window's scale either way.

#include "ui/layout/linear_container_control.h"
#include "ui/scroll/scroll_interfaces.h"

class scrollable_linear_container_control : public linear_container_control, public scroll_target {
public:
    using linear_container_control::linear_container_control;

    // The scroll area shows any part of it: it needs no room of its own.
    size_constraints_answer size_constraints(double available_width, double available_height) override;

    void set_scroll_container(scroller*) override {}
    void on_visible_rect_changed(rect, rect) override {}
    void set_position(vec2 p) override { position_ = p; }
    vec2 position() override { return position_; }
    vec2 step_size() override;
    bool background_is_light() override { return true; }
    bool scroll_bar_color(uint32_t*) override { return false; }

private:
    vec2 position_;
};
