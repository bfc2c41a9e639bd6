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
    bool dragging = false;

private:
    void update_puck();

    scroll_data_source* source;
    int orientation;
    puck_span span;
    SP<scroll_track_control> track_;
    SP<themed_control> puck_;
    rect last_visible;
};
