/*
 * Turns a scroll position into a puck's length, offset and drag ratio, and a pointer's distance
 * into a scroll speed; neither function keeps state.
 */
#include "ui/scroll/puck_geometry.h"

#include <algorithm>
#include <cmath>

puck_span place_puck(puck_inputs const& in) {
    double const track = std::max(in.track_length, 0.0);
    double const view = in.view;
    double const extent = in.extent;
    double const position = in.position;
    // A track of 200, a view of 100 and an extent of 400 give a length of 50; at position 150 the
    // offset is 75 and a pixel is worth 2 units.
    double length = extent > 0 ? track * view / extent : 0;
    if (view > 0) {
        if (position < 0) {
            length *= 1 + position / view;
        } else if (position > extent - view) {
            length *= 1 - (position - (extent - view)) / view;
        }
    }
    if (!(length >= in.min_length)) length = in.min_length;  // NaN too
    length = std::min(length, track);

    double const end = std::max(extent - view, 0.0);
    double const overscroll = position < 0 ? -position : std::max(position - end, 0.0);
    // Counting the overscroll in the range puts the puck exactly at the track's end when scrolled
    // past it.
    double const range = end + overscroll;
    puck_span out;
    out.length = length;
    if (range > 0 && std::isfinite(range)) {
        out.offset = std::min(std::max(position, 0.0), range) / range * (track - length);
        if (track - length > 0) out.units_per_pixel = range / (track - length);
    }
    return out;
}

double scroll_adjust_speed(scroll_adjust_speeds const& s, double distance, double direction) {
    double const beyond = std::fabs(distance) - s.dead_zone;
    double t;
    if (s.area > 0) {
        // With the defaults, a distance of 115 gives 0.5 and so 2600 units per second.
        t = std::clamp(beyond / s.area, 0.0, 1.0);
    } else {
        t = beyond > 0 ? 1.0 : 0.0;
    }
    if (std::isnan(t)) t = 0;
    return direction * (s.min_speed * (1 - t) + s.max_speed * t);
}
