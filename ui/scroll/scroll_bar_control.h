#pragma once
// A scroll bar with its track and puck: its size (from the theme's content
// margins), colour, the "dark" and "horizontal" attributes, the track's
// opacity and marks, the puck's place, the dragging flag, and the visible
// rectangle it last heard of. The puck is the track's sibling, so that the
// track can fade out while the puck stays.

#include <vector>

#include "ui/control/themed_control.h"
#include "ui/scroll/puck_geometry.h"
#include "ui/scroll/scroll_interfaces.h"

extern theme_class scroll_bar_control_class;
extern theme_class scroll_track_control_class;
extern theme_class scroll_puck_control_class;
extern theme_class scroll_corner_control_class;

class scroll_track_control : public themed_control {
public:
    ::theme_class* theme_class() const override { return &scroll_track_control_class; }
    // Mark colours are ARGB words; positions refer to the content extent.
    void set_marks(std::vector<scroll_marker> const& marks, double extent);
    void set_mark_extent(double extent);
    // The puck's span across the track's height, where marks fade.
    void set_puck_span(double y0, double y1) { puck_y0 = y0, puck_y1 = y1; }
    std::vector<scroll_marker> const& marks() const { return mark_list; }
    double mark_extent() const { return extent; }
    void draw(px_render_context* context, rect dirty) override;

private:
    std::vector<scroll_marker> mark_list;
    double extent = 0;
    double puck_y0 = 0, puck_y1 = 0;
};

class scroll_bar_control;

// The draggable thumb: a press starts dragging it.
class scroll_puck_control : public themed_control {
public:
    explicit scroll_puck_control(scroll_bar_control* bar) : bar(bar) {}
    ::theme_class* theme_class() const override { return &scroll_puck_control_class; }
    bool on_input(input_event const& event) override;
    bool on_hover_enter() override;
    bool on_hover_leave() override;
    bool cursor(int* out, double x, double y) override;

private:
    scroll_bar_control* bar;  // the owner
};

class scroll_corner_control : public themed_control {
public:
    ::theme_class* theme_class() const override { return &scroll_corner_control_class; }
};

class scroll_bar_control : public themed_control, public scroll_data_source::subscriber {
public:
    // Orientation 0 vertical, 1 horizontal.
    scroll_bar_control(scroll_data_source* source, int orientation);
    ~scroll_bar_control() override;

    ::theme_class* theme_class() const override { return &scroll_bar_control_class; }
    bool on_hover_enter() override;
    bool on_hover_leave() override;
    // Presses on the puck drag it; others go through the window's scroll
    // bar bindings to the bar's commands.
    bool on_input(input_event const& event) override;
    bool cursor(int* out, double x, double y) override;
    void create_commands(std::vector<command*>* out) override;
    void on_scroll_changed(rect visible) override;
    // The puck's and the track's sizes plus the bar's margins.
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    // The track fills the bar within its margins; the puck follows the scroll position.
    void layout() override;

    void set_color(uint32_t packed);
    // On the bar, its track and its puck.
    void add_part_attributes(uint64_t bits, bool animated);
    void remove_part_attributes(uint64_t bits, bool animated);
    // The bar and its track.
    void set_track_opacity(bool visible, float opacity);
    // The source is going away.
    void forget_source() { source = nullptr; }

    scroll_track_control* track() const { return track_.get(); }
    themed_control* puck() const { return puck_.get(); }
    rect visible_rect() const { return last_visible; }
    // Along the bar's axis, in track coordinates.
    puck_span puck_place() const { return span; }
    scroll_data_source* data_source() const { return source; }
    int orientation() const { return orientation_; }
    // The coordinate along the bar's axis.
    double along(vec2 p) const { return orientation_ == 0 ? p.y : p.x; }
    double across(vec2 p) const { return orientation_ == 0 ? p.x : p.y; }
    // The point with its coordinate along the axis replaced.
    vec2 with_along(vec2 p, double v) const { return orientation_ == 0 ? vec2{p.x, v} : vec2{v, p.y}; }
    bool dragging = false;

private:
    void update_puck();

    scroll_data_source* source;
    int orientation_;
    puck_span span;
    SP<scroll_track_control> track_;
    SP<scroll_puck_control> puck_;
    rect last_visible;
};
