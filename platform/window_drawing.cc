/*
 * Paints a window's drawing area on two routes that share one sequence: pixel moves,
 * lay_out_for_paint, the handler's paint, end_paint. The frame clock's layout phase comes first
 * and keeps the update area only when it splits into two or more groups; otherwise it hands the
 * rectangles back and GTK's draw signal paints them, through OpenGL or in software. Software
 * paints on either route fill one process-wide pixel buffer, so its contents hold only until the
 * next paint. Realizing the area sets up GL and the clock handler, and unrealizing undoes both.
 */
#include "platform/window_drawing.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <cairo-ft.h>
#include <ft2build.h>
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>
#include <pango/pangocairo.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gtk_tables.inc"
#include "platform/idle_release_timer.h"
#include "platform/interfaces/window.h"
#include "platform/main_loop.h"
#include "platform/paint_box_groups.h"
#include "platform/pointer_input.h"
#include "platform/px_window_record.h"
#include "platform/window_gl_context.h"
#include "platform/window_gl_framebuffer.h"
#include "platform/window_gl_state.h"
#include "platform/window_pixel_moves.h"
#include "render/cairo_tables.inc"
#include "render/geometry_ops.h"
#include "render/opengl/gl_render_context.h"
#include "render/paint_stats.h"
#include "render/skia_render_context.h"
#include "render/texture_loader.h"

namespace {

// Shared by all windows and laid out anew by each paint with its own width as the row length, so a
// pixel's index means nothing from one paint to the next. A null pointer goes with a capacity of
// 0.
struct scratch_buffer {
    uint32_t* pixels = nullptr;
    std::size_t capacity = 0;  // in pixels
};

scratch_buffer& scratch() {
    static scratch_buffer buffer;
    return buffer;
}

// The buffer goes after a second in which no paint asked for it.
constexpr int release_idle_ms = 1000;

idle_release_timer& scratch_release() {
    // Never destroyed: a paint may come while the process exits.
    static idle_release_timer* const timer = new idle_release_timer(release_idle_ms, [] {
        std::free(scratch().pixels);
        // Resets the capacity with the pointer; left at its old value it would make
        // px_scratch_pixels skip the allocation and return null.
        scratch() = {};
    });
    return *timer;
}

// Past this many the dirty rectangles cost OpenGL more than painting their
// bounds once.
constexpr std::size_t most_gl_dirty_rects = 128;

// Paints into the window's framebuffer and has GDK composite it. A window
// whose GL context is not made yet, or already gone, shows nothing new.
void paint_through_gl(px_window_t* window, cairo_t* cr, std::vector<rect>& dirty, rect bounds, int_rect device_clip,
                      int subpixel_order, int scale) {
    if (dirty.size() > most_gl_dirty_rects) dirty.assign(1, bounds);
    if (!window->gl_context || !window->gl_state || !window->gl_state->render_data) return;
    gdk_api.gdk_gl_context_make_current(static_cast<GdkGLContext*>(window->gl_context));
    int const width = window->content_width * scale, height = window->content_height * scale;
    bind_window_framebuffer(window, width, height);
    gl_render_context context(*window->gl_state->render_data, device_clip.p0, device_clip.p1,
                              subpixel_order, width, height, scale);
    window->handler->paint(&context, dirty.data(), static_cast<int>(dirty.size()), bounds);
    present_window_framebuffer(window, cr, scale, width, height);
}

// Rounds each rectangle outward to whole pixels and crops it to the buffer: at scale 1 an x range
// of 10.5 to 20.2 clears columns 10 to 20. Taking x0 and y0 as the lower limits for x1 and y1
// keeps the lengths from going negative, so a rectangle wholly outside clears nothing.
void clear_pixels(uint32_t* pixels, int width, int height, int scale, std::vector<rect> const& dirty) {
    for (rect const& r : dirty) {
        int const x0 = std::clamp(static_cast<int>(std::floor(r.x0 * scale)), 0, width);
        int const x1 = std::clamp(static_cast<int>(std::ceil(r.x1 * scale)), x0, width);
        int const y0 = std::clamp(static_cast<int>(std::floor(r.y0 * scale)), 0, height);
        int const y1 = std::clamp(static_cast<int>(std::ceil(r.y1 * scale)), y0, height);
        for (int y = y0; y < y1; ++y)
            std::memset(pixels + static_cast<std::size_t>(y) * width + x0, 0, sizeof(uint32_t) * (x1 - x0));
    }
}

// Paints the dirty rectangles into the shared pixels, the content's size
// at `scale`.
uint32_t* paint_into_scratch(px_window_t* window, std::vector<rect> const& dirty, rect bounds, int_rect device_clip,
                             int subpixel_order, int scale) {
    int const width = window->content_width * scale, height = window->content_height * scale;
    // The pointer stays good until a later request grows the buffer or the idle timer frees it, so
    // callers copy the pixels out at once.
    uint32_t* pixels = px_scratch_pixels(width, height);
    // Only the dirty rectangles are copied out, so only they start clear.
    if (window->alpha_visual) clear_pixels(pixels, width, height, scale, dirty);
    pixel_buffer target{pixels, width, height, width};
    skia_render_context context(process_texture_loader(), target, device_clip, subpixel_order, scale);
    window->handler->paint(&context, dirty.data(), static_cast<int>(dirty.size()), bounds);
    return pixels;
}

void paint_in_software(px_window_t* window, cairo_t* cr, std::vector<rect> const& dirty, rect bounds,
                       int_rect device_clip, int subpixel_order, int scale) {
    uint32_t* pixels = paint_into_scratch(window, dirty, bounds, device_clip, subpixel_order, scale);
    px_copy_pixels_to_cairo(cr, pixels, window->content_width * scale, window->content_height * scale, scale, dirty);
}

// The drawing area's dirty rectangles, laid out: what the layout
// invalidates inside them is drawn with its new state; only the rest waits
// for another frame. False when the layout closed the window.
bool lay_out_for_paint(px_window_t* window, std::vector<rect> const& dirty) {
    paint_stats_begin_frame();
    // Stays set until end_paint, which both callers reach even when the window closed; meanwhile
    // on_layout_phase returns without taking the update area.
    window->painting = true;
    window->about_to_paint = &dirty;
    window->handler->layout();
    // Runs while about_to_paint is still set, so what these callbacks invalidate in the dirty
    // rectangles joins this paint too.
    drain_deferred_callbacks();
    // The pointer is to the caller's vector and must not outlive this call.
    window->about_to_paint = nullptr;
    return window->handler != nullptr;
}

void end_paint(px_window_t* window) {
    window->painting = false;
    if (window->cursor_regions_mode) update_pointer_shape(window);
    paint_stats_end_frame(false);
}

gboolean on_draw(GtkWidget* widget, cairo_t* cr, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    int const scale = std::max(1, gtk_api.gtk_widget_get_scale_factor(widget));
    run_window_pixel_moves(window, scale);
    if (!window->handler) return FALSE;
    int const subpixel_order = px_screen_subpixel_order(widget);
    std::vector<rect> dirty;
    if (cairo_rectangle_list_t* list = cairo_api.cairo_copy_clip_rectangle_list(cr)) {
        for (int i = 0; i < list->num_rectangles; ++i) {
            cairo_rectangle_t const& r = list->rectangles[i];
            dirty.push_back({r.x, r.y, r.x + r.width, r.y + r.height});
        }
        cairo_api.cairo_rectangle_list_destroy(list);
    }
    if (lay_out_for_paint(window, dirty)) {
        GdkRectangle clip{};
        gdk_api.gdk_cairo_get_clip_rectangle(cr, &clip);
        // The clip can reach past the content, so its far edges are cropped: a clip 500 wide from
        // x 0 over content 480 wide ends at 480.
        int const right = std::min(clip.x + clip.width, window->content_width);
        int const bottom = std::min(clip.y + clip.height, window->content_height);
        if (static_cast<int64_t>(right - clip.x) * (bottom - clip.y) > 0) {
            // The same area twice: device_clip in device pixels, bounds in content units. At scale
            // 2 a clip from 10,20 to 110,70 is 20,40 to 220,140 here.
            int_rect const device_clip{{clip.x * scale, clip.y * scale}, {right * scale, bottom * scale}};
            rect const bounds{static_cast<double>(clip.x), static_cast<double>(clip.y), static_cast<double>(right),
                              static_cast<double>(bottom)};
            if (window->use_opengl) {
                paint_through_gl(window, cr, dirty, bounds, device_clip, subpixel_order, scale);
            } else {
                paint_in_software(window, cr, dirty, bounds, device_clip, subpixel_order, scale);
            }
        }
    }
    end_paint(window);
    return FALSE;
}

// Another buffer costs the X server about as much as clearing this many
// pixels of a larger one.
constexpr double paint_group_cost = 32768;

// Paints the drawing area's update area just before GDK would, when its
// rectangles lie far apart: GDK paints a frame into one buffer of their
// whole bounding box, which the X server makes and clears, so each group
// of near rectangles is painted here instead with a GDK frame of its own.
// The paint itself is one, into the shared pixels, as in "draw".
void on_layout_phase(GdkFrameClock*, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    // These cases leave the update area untouched, so GDK's own paint handles them.
    if (!window->handler || window->use_opengl || window->alpha_visual || window->painting || !window->shown)
        return;
    GtkWidget* widget = static_cast<GtkWidget*>(window->drawing_area);
    GdkWindow* area = gtk_api.gtk_widget_get_window(widget);
    px_native_target const target = px_native_target_of(window);
    auto* native = static_cast<GdkWindow*>(target.native);
    if (!area || !native || gdk_api.gdk_window_get_toplevel(native) != native) return;
    // Invalidating again puts the rectangle back into the area's update region, where GDK's paint,
    // which follows the layout phase, finds it. FALSE leaves child windows out.
    auto const give_back = [area](rect r) {
        GdkRectangle const box{static_cast<int>(r.x0), static_cast<int>(r.y0), static_cast<int>(r.x1 - r.x0),
                               static_cast<int>(r.y1 - r.y0)};
        gdk_api.gdk_window_invalidate_rect(area, &box, FALSE);
    };
    std::vector<rect> dirty;
    for (rect const& r : px_take_update_area(area)) {
        // What reaches past the content is GTK's to paint.
        if (r.x1 <= window->content_width && r.y1 <= window->content_height) {
            dirty.push_back(r);
        } else {
            give_back(r);
        }
    }
    std::vector<std::vector<rect>> const groups = group_paint_rects(dirty, paint_group_cost);
    // One group would gain nothing over GDK's single buffer, so the plain draw gets it.
    if (groups.size() < 2) {
        for (rect const& r : dirty) give_back(r);
        return;
    }
    int const scale = std::max(1, gtk_api.gtk_widget_get_scale_factor(widget));
    run_window_pixel_moves(window, scale);
    if (lay_out_for_paint(window, dirty)) {
        // Two or more groups were formed from these rectangles, so there is a first one. The
        // bounds cover them all: 0,0 to 10,10 and 90,90 to 100,100 give 0,0 to 100,100.
        rect bounds = dirty.front();
        for (rect const& r : dirty) bounds = unite(bounds, r);
        int_rect const device_clip{{static_cast<int>(bounds.x0) * scale, static_cast<int>(bounds.y0) * scale},
                                   {static_cast<int>(bounds.x1) * scale, static_cast<int>(bounds.y1) * scale}};
        // All groups are painted in one call here, at their places in a content-sized buffer; the
        // loop only copies, and does not ask for the buffer again.
        uint32_t* pixels =
            paint_into_scratch(window, dirty, bounds, device_clip, px_screen_subpixel_order(widget), scale);
        int const width = window->content_width * scale, height = window->content_height * scale;
        for (std::vector<rect> const& group : groups) {
            cairo_region_t* region = cairo_api.cairo_region_create();
            for (rect const& r : group) {
                // Frames on the native window use its coordinates, so the area's offset is added:
                // with an offset of 0,40 a rectangle from 10,10 to 30,20 becomes a 20 by 10 box at
                // 10,50.
                cairo_rectangle_int_t const box{static_cast<int>(r.x0 + target.x), static_cast<int>(r.y0 + target.y),
                                                static_cast<int>(r.x1 - r.x0), static_cast<int>(r.y1 - r.y0)};
                cairo_api.cairo_region_union_rectangle(region, &box);
            }
            GdkDrawingContext* frame = gdk_api.gdk_window_begin_draw_frame(native, region);
            cairo_api.cairo_region_destroy(region);
            if (!frame) continue;
            cairo_t* cr = gdk_api.gdk_drawing_context_get_cairo_context(frame);
            cairo_api.cairo_translate(cr, target.x, target.y);
            px_copy_pixels_to_cairo(cr, pixels, width, height, scale, group);
            gdk_api.gdk_window_end_draw_frame(native, frame);
        }
    }
    end_paint(window);
}

void on_area_realized(GtkWidget* widget, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    px_window_init_gl(window);
    // The split paint is optional: with one of these entry points unresolved the clock stays null,
    // layout_clock stays unset and the window paints by the draw signal alone.
    GdkFrameClock* clock = gtk_api.gtk_widget_get_frame_clock && gdk_api.gdk_frame_clock_request_phase &&
                                   gdk_api.gdk_window_begin_draw_frame && gdk_api.gdk_window_end_draw_frame &&
                                   gdk_api.gdk_drawing_context_get_cairo_context
                               ? gtk_api.gtk_widget_get_frame_clock(widget)
                               : nullptr;
    if (!clock) return;
    // After GTK's own layout, which sizes the drawing area.
    window->layout_clock = clock;
    window->layout_handler = g_signal_connect_data(clock, "layout", G_CALLBACK(on_layout_phase), window, nullptr,
                                                   G_CONNECT_AFTER);
}

// Runs before GTK's own unrealize step, so the area's GdkWindow still exists while GL is released.
// Clearing layout_clock turns later split paint requests into no-ops until the area is realized
// again.
void on_area_unrealized(GtkWidget*, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    px_window_release_gl(window);
    if (!window->layout_clock) return;
    g_signal_handler_disconnect(window->layout_clock, window->layout_handler);
    window->layout_clock = nullptr;
    window->layout_handler = 0;
}

}  // namespace

int px_screen_subpixel_order(void* area) {
    GdkScreen* screen = gtk_api.gtk_widget_get_screen(static_cast<GtkWidget*>(area));
    cairo_font_options_t const* options = screen ? gdk_api.gdk_screen_get_font_options(screen) : nullptr;
    // 0 is Cairo's default order, used when the screen has no font options.
    return options ? static_cast<int>(cairo_api.cairo_font_options_get_subpixel_order(options)) : 0;
}

void px_copy_pixels_to_cairo(cairo_t* cr, uint32_t* pixels, int width, int height, int scale,
                             std::vector<rect> const& dirty) {
    cairo_api.cairo_save(cr);
    // GTK's context already scales by the window's scale; undoing that makes one unit one buffer
    // pixel. It must come before the source is set, as Cairo fixes the source's placement with the
    // transformation of that moment.
    cairo_api.cairo_scale(cr, 1.0 / scale, 1.0 / scale);
    // Wraps the pixels without copying them, so they must stay allocated until the fills are done.
    // Rows are 4 * width bytes with no padding.
    cairo_surface_t* surface = cairo_api.cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32, width, height, 4 * width);
    cairo_api.cairo_set_source_surface(cr, surface, 0, 0);
    cairo_api.cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (rect const& r : dirty) {
        cairo_api.cairo_rectangle(cr, r.x0 * scale, r.y0 * scale, (r.x1 - r.x0) * scale, (r.y1 - r.y0) * scale);
        cairo_api.cairo_fill(cr);
    }
    // Drops this function's reference; the context's source holds another until cairo_restore
    // brings back the earlier source.
    cairo_api.cairo_surface_destroy(surface);
    cairo_api.cairo_restore(cr);
}

void px_window_request_split_paint(px_window_t* window) {
    if (window->layout_clock)
        gdk_api.gdk_frame_clock_request_phase(static_cast<GdkFrameClock*>(window->layout_clock),
                                              GDK_FRAME_CLOCK_PHASE_LAYOUT);
}

void connect_window_drawing(px_window_t* window) {
    // These handlers receive the bare window pointer, so the record has to outlive the drawing
    // area. Connecting after the area was realized would miss its GL set-up and clock.
    g_signal_connect_data(window->drawing_area, "draw", G_CALLBACK(on_draw), window, nullptr, GConnectFlags(0));
    g_signal_connect_data(window->drawing_area, "realize", G_CALLBACK(on_area_realized), window, nullptr,
                          GConnectFlags(0));
    g_signal_connect_data(window->drawing_area, "unrealize", G_CALLBACK(on_area_unrealized), window, nullptr,
                          GConnectFlags(0));
}

uint32_t* px_scratch_pixels(int width, int height) {
    scratch_buffer& b = scratch();
    // Counts a zero or negative side as 1, so the request is never empty. 800 x 600 needs 480000
    // pixels, 1920000 bytes; a later 400 x 300 reuses them.
    std::size_t const wanted =
        static_cast<std::size_t>(std::max(width, 1)) * static_cast<std::size_t>(std::max(height, 1));
    if (wanted > b.capacity) {
        // Growing may move the block, which leaves pointers from earlier calls dangling. With a
        // null pointer realloc allocates afresh.
        auto* grown = static_cast<uint32_t*>(std::realloc(b.pixels, wanted * sizeof(uint32_t)));
        if (!grown) std::abort();
        b.pixels = grown;
        b.capacity = wanted;
    }
    scratch_release().used();
    return b.pixels;
}

bool px_scratch_pixels_held() { return scratch().pixels != nullptr; }
