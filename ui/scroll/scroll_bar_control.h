#pragma once
// A scroll bar with its track and puck, as far as the scroll area drives
// it: its size (from the theme's content margins), colour, the "dark" and
// "horizontal" attributes, the track's opacity and markers, the dragging
// flag, and the visible rectangle it last heard of.

#include <vector>

#include "ui/control/themed_control.h"
#include "ui/scroll/scroll_interfaces.h"

extern theme_class scroll_bar_control_class;
extern theme_class scroll_track_control_class;
extern theme_class scroll_puck_control_class;
extern theme_class scroll_corner_control_class;

class scroll_track_control : public themed_control {
public:
    ::theme_class* theme_class() const override { return &scroll_track_control_class; }
    void set_markers(std::vector<scroll_marker> const& markers, double extent_height);
    std::vector<scroll_marker> const& markers() const { return marker_list; }
    double extent_height() const { return extent; }

private:
    std::vector<scroll_marker> marker_list;
    double extent = 0;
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
    void on_scroll_changed(rect visible) override { last_visible = visible; }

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
    bool dragging = false;

private:
    scroll_data_source* source;
    SP<scroll_track_control> track_;
    SP<themed_control> puck_;
    rect last_visible;
};
