/*
 * Computes a tool tip's top left corner in two steps: a spot just below the anchor, then a
 * correction to the chosen monitor.
 */
#include "platform/window/tool_tip_placement.h"

#include <algorithm>

#include "platform/native_window.h"
#include "platform/window_geometry.h"

vec2 tool_tip_position(rect anchor, vec2 origin, double width, double height) {
    return tool_tip_position(anchor, origin, width, height, px_get_monitors(), px_display_not_wayland());
}

vec2 tool_tip_position(rect anchor, vec2 origin, double width, double height, std::vector<px_monitor> const& monitors,
                       bool clamp) {
    double x = anchor.x0 + origin.x;
    double y = anchor.y1 + origin.y + 1;
    if (monitors.empty() || !clamp) return {x, y};
    double const cx = (anchor.x0 + anchor.x1) / 2 + origin.x;
    double const cy = (anchor.y0 + anchor.y1) / 2 + origin.y;
    // The first monitor stands in when the anchor's centre lies on none.
    px_monitor const* monitor = &monitors.front();
    for (px_monitor const& m : monitors) {
        if (cx >= m.left && cx < m.right && cy >= m.top && cy < m.bottom) {
            monitor = &m;
            break;
        }
    }
    // The left edge is applied before the right: on a monitor 0 to 1000, x 950 with width 200
    // becomes 800.
    x = std::min(std::max(x, monitor->left), monitor->right - width);
    if (y > monitor->bottom - height) y = anchor.y0 + origin.y - height;
    y = std::max(y, monitor->top);
    return {x, y};
}
