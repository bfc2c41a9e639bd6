/*
 * Computes where an inline annotation sits beside its line and where the popup opened from its
 * corner goes, by arithmetic on the values passed in.
 */
#include "tandril/text/control/annotations/annotation_geometry.h"

#include <algorithm>
#include <cmath>

inline_annotation_place place_inline_annotation(double width, vec2 line_end, double text_left, rect visible,
                                                double line_height, double scale) {
    double const right = text_left + visible.x1;
    // A line end scrolled off to the left counts as the visible left edge.
    double const after_line = std::max(line_end.x, text_left + visible.x0) + 10 * scale;
    inline_annotation_place place;
    place.cut = after_line > right - width;
    double x0 = right - width;
    // With right 500, width 100 and scale 1, a start of 450 is kept and overhangs by 50; a start
    // of 498 is pulled back to 496, so 4 units stay visible.
    if (place.cut) x0 = right - after_line < 4 * scale ? right - 4 * scale : after_line;
    double const x1 = std::max(x0 + width, right);
    place.frame = {x0, line_end.y, x1, line_end.y + line_height + scale};
    place.overhang = x1 - right;
    return place;
}

double annotation_right_space(bool several, bool more_than_one_line, double scale) {
    return (several || more_than_one_line ? 27 : 6) * scale;
}

annotation_popup_place place_annotation_popup(annotation_popup_request const& r) {
    double const visible_width = r.visible.x1 - r.visible.x0;
    double const visible_height = r.visible.y1 - r.visible.y0;
    double const widest_allowed = std::max(visible_width, r.size_base.x);
    double const tallest_allowed = std::max(visible_height, r.size_base.y);
    double const m = r.inline_corner.x;
    double const o = r.inline_corner.y;
    double const reach = visible_width + r.text_left + r.minimap_width;
    annotation_popup_place place;
    if (r.widest + (m - r.visible.x0) > reach) {
        double const room_after_line = (r.visible.x0 + reach) - (r.line_end_x + r.text_area_left) - 10 * r.scale;
        // Narrowed only when the popup is too wide and the room after the line is too small as
        // well.
        double const width = r.widest > widest_allowed && room_after_line < widest_allowed ? widest_allowed : r.widest;
        place.x = r.visible.x0 + reach - width;
    } else {
        place.x = m;
        if (r.widest + (m - r.visible.x0 - r.text_left) < visible_width) {
            // Space left over on the first line: visible.x1 800, widest 300, corner 450 and
            // text_left 50 leave 100.
            double const stretch = r.visible.x1 - (r.widest + m - r.text_left);
            place.first_right_space = stretch == 0 ? 27 * r.scale : stretch;
        }
    }
    double const above = o - r.visible.y0;
    double const margin = 35 * r.scale;
    // With root height 600, 200 above, margin 35 and total height 400, 635 exceeds 600, so the
    // height is capped at 365.
    place.max_height =
        r.total_height + above + margin > r.root_height ? std::floor(r.root_height - above - margin) : tallest_allowed;
    place.max_width = widest_allowed;
    return place;
}
