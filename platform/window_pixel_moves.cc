/*
 * Scrolls part of a software-painted X11 window by copying pixels it already shows.
 * px_window_scroll_pixels only queues a move and adjusts the area GDK has yet to paint;
 * run_window_pixel_moves later performs the queued copies on the X server. Both look up the native
 * X window behind the drawing area, since the area may be a child without one of its own. When a
 * move cannot be queued the caller is told so, and when it can no longer be run its area is
 * invalidated instead.
 */
#include "platform/window_pixel_moves.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <X11/Xlib.h>
#include <cairo-ft.h>
#include <ft2build.h>
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <pango/pangocairo.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gtk_tables.inc"
#include "platform/moved_update_area.h"
#include "platform/native_window.h"
#include "platform/px_window_record.h"
#include "render/cairo_tables.inc"

namespace {

// More moves before one paint are rare (a scroll animation's frames come
// one a paint); past them the caller paints the area again.
constexpr std::size_t most_pixel_moves = 8;

}  // namespace

// Climbs from the drawing area to the nearest ancestor with a native window, adding up the offsets
// on the way: an area 25 below the top of a native toplevel gives y = 25. The native pointer stays
// null without a GdkWindow or off X11, for example on Wayland.
px_native_target px_native_target_of(px_window_t* window) {
    GtkWidget* area = static_cast<GtkWidget*>(window->drawing_area);
    GdkWindow* gdk_window = area ? gtk_api.gtk_widget_get_window(area) : nullptr;
    px_native_target found;
    while (gdk_window && !gdk_api.gdk_window_has_native(gdk_window)) {
        gdk_api.gdk_window_coords_to_parent(gdk_window, found.x, found.y, &found.x, &found.y);
        gdk_window = gdk_api.gdk_window_get_parent(gdk_window);
    }
    bool const x11 = gdk_window && g_type_check_instance_is_a(reinterpret_cast<GTypeInstance*>(gdk_window),
                                                              gdk_api.gdk_x11_window_get_type());
    if (x11) found.native = gdk_window;
    return found;
}

// Takes the pending area away from GDK, which then no longer plans to paint it; the caller has to
// invalidate whatever is still due. Nothing pending gives an empty list.
std::vector<rect> px_take_update_area(void* gdk_window) {
    std::vector<rect> update;
    cairo_region_t* region = gdk_api.gdk_window_get_update_area(static_cast<GdkWindow*>(gdk_window));
    if (!region) return update;
    for (int i = 0, n = cairo_api.cairo_region_num_rectangles(region); i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_api.cairo_region_get_rectangle(region, i, &r);
        // From origin and size to two corners: x 10 with width 5 becomes 10 to 15.
        update.push_back({static_cast<double>(r.x), static_cast<double>(r.y), static_cast<double>(r.x + r.width),
                          static_cast<double>(r.y + r.height)});
    }
    cairo_api.cairo_region_destroy(region);
    return update;
}

bool px_window_scroll_pixels(px_window_t* window, int left, int top, int right, int bottom, int dx, int dy) {
    // False means that nothing was queued and the caller must repaint the area. These tests all
    // come before the pending area is taken, so a refusal loses no update.
    if (!window || !window->shown || window->use_opengl || window->painting || !window->drawing_area) return false;
    if (window->pixel_moves.size() >= most_pixel_moves || !px_native_target_of(window).native) return false;
    GdkWindow* gdk_window = gtk_api.gtk_widget_get_window(static_cast<GtkWidget*>(window->drawing_area));
    rect const area{static_cast<double>(left), static_cast<double>(top), static_cast<double>(right),
                    static_cast<double>(bottom)};
    vec2 const by{static_cast<double>(dx), static_cast<double>(dy)};
    // What awaited painting before the move has to be painted after it as well, so the taken area
    // is adjusted for the move and handed back to GDK.
    for (rect const& r : update_after_move(px_take_update_area(gdk_window), area, by)) {
        GdkRectangle const box{static_cast<int>(r.x0), static_cast<int>(r.y0), static_cast<int>(r.x1 - r.x0),
                               static_cast<int>(r.y1 - r.y0)};
        gdk_api.gdk_window_invalidate_rect(gdk_window, &box, FALSE);
    }
    window->pixel_moves.push_back({area, by});
    return true;
}

// The scale is device pixels per window unit. Areas and offsets are kept in window units and
// converted only for the copy.
void run_window_pixel_moves(px_window_t* window, int scale) {
    if (window->pixel_moves.empty()) return;
    std::vector<px_pixel_move> moves;
    // Empties the window's queue first, so each move runs once and the queue has room again.
    moves.swap(window->pixel_moves);
    px_native_target const target = px_native_target_of(window);
    if (!target.native) {
        // Nothing can move them now: the next paint paints them instead.
        for (px_pixel_move const& m : moves)
            px_window_invalidate(window, static_cast<int>(m.area.x0), static_cast<int>(m.area.y0),
                                 static_cast<int>(m.area.x1), static_cast<int>(m.area.y1));
        return;
    }
    Display* display = gdk_api.gdk_x11_display_get_xdisplay(gdk_api.gdk_window_get_display(static_cast<GdkWindow*>(target.native)));
    Window const xid = gdk_api.gdk_x11_window_get_xid(static_cast<GdkWindow*>(target.native));
    // A GC of the window's own depth; its graphics exposures make GDK paint
    // what the copy read from a covered part of the window.
    GC const gc = XCreateGC(display, xid, 0, nullptr);
    // Rounds to the nearest device pixel after scaling: 10.5 at scale 2 gives 21.
    auto const device = [scale](double v) { return static_cast<int>(std::lround(v * scale)); };
    // Kept in queue order, because a later move copies pixels that an earlier one may have put in
    // place.
    for (px_pixel_move const& m : moves) {
        rect const from = move_source(m.area, m.by);
        // An empty or inverted source is skipped; a negative size would turn into a huge one in
        // the unsigned casts below.
        if (!(from.x0 < from.x1 && from.y0 < from.y1)) continue;
        // Source and destination are the same window and may overlap, which the X server handles.
        // With scale 2, an offset of 25, a source top of 20 and a move of -10, rows are read from
        // 90 and written from 70.
        XCopyArea(display, xid, xid, gc, device(target.x + from.x0), device(target.y + from.y0),
                  static_cast<unsigned>(device(from.x1 - from.x0)), static_cast<unsigned>(device(from.y1 - from.y0)),
                  device(target.x + from.x0 + m.by.x), device(target.y + from.y0 + m.by.y));
    }
    XFreeGC(display, gc);
}
