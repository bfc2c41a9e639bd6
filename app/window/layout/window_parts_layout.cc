/*
 * Cuts the window up from the bottom: each part shown lowers the bottom edge left for the next, so
 * the status bar, panel and side bar must be placed in this order.
 */
#include "app/window/layout/window_parts_layout.h"

#include <algorithm>
#include <cmath>

#include "render/ui_scale.h"

window_parts_frames place_window_parts(window_parts_input const& in) {
    window_parts_frames out;
    if (in.width == 0 && in.height == 0) return out;
    out.placed = true;
    double const w = in.width;
    double bottom = in.height;
    if (in.status_bar_shown) {
        double const sh = in.status_bar_preferred < in.height ? in.status_bar_preferred : 0;
        out.status_bar = pixel_round(in.scale, rect{0, in.height - sh, w, in.height});
        bottom = in.height - sh;
    }
    if (in.panel_shown) {
        // At height 600 with a status bar of 20, bottom is 580 and a panel of 500 is cut to 464.
        double const ph = std::min(in.panel_height, 0.8 * bottom);
        out.panel = pixel_round(in.scale, rect{0, bottom - ph, w, bottom});
        bottom -= ph;
    }
    double const side = std::trunc(in.side_bar_width);
    double const x = in.side_bar_sliding
                         ? in.side_bar_x
                         : side_bar_target_x(w, in.side_bar_width, in.side_bar_shown, in.side_bar_on_right);
    // The panes below take their inner edge from this same x, so they follow a sliding bar without
    // a state of their own.
    out.side_bar = pixel_round(in.scale, rect{x, 0, x + side, bottom});
    out.panes = pixel_round(in.scale, in.side_bar_on_right ? rect{0, 0, x, bottom} : rect{x + side, 0, w, bottom});
    return out;
}

double side_bar_target_x(double window_width, double side_bar_width, bool shown, bool on_right) {
    if (on_right) return shown ? window_width - side_bar_width : window_width;
    return shown ? 0 : -side_bar_width;
}
