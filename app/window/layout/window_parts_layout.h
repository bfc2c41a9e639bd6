#pragma once
// Where an editor window puts its parts, from the bottom up: the status bar
// along the lower edge, the shown bottom panel above it, then the side bar
// and the pane grid side by side over the rest. The panes follow the side
// bar while it slides and fill the window when it is out of view.

#include "render/geometry.h"

struct window_parts_input {
    double width = 0, height = 0;
    double scale = 1;
    bool status_bar_shown = true;
    double status_bar_preferred = 0;
    bool panel_shown = false;
    double panel_height = 0;
    double side_bar_width = 0;
    bool side_bar_shown = false;
    bool side_bar_on_right = false;
    // While the side bar slides, its present x stands instead of its target.
    bool side_bar_sliding = false;
    double side_bar_x = 0;
};

struct window_parts_frames {
    bool placed = false;  // false for a window of no size: nothing moves
    rect status_bar, panel, side_bar, panes;
};

// Every rectangle is rounded to device pixels. A status bar not shorter than
// the window gets no height; a panel is drawn at most 0.8 of the room above
// the status bar.
window_parts_frames place_window_parts(window_parts_input const& in);

// The side bar's x: at the edge when shown, just outside the window when not.
double side_bar_target_x(double window_width, double side_bar_width, bool shown, bool on_right);
