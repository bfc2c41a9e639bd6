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
#include "platform/pointer_input.h"
#include "platform/px_window_record.h"
#include "platform/window_gl_context.h"
#include "platform/window_gl_framebuffer.h"
#include "platform/window_gl_state.h"
#include "platform/window_pixel_moves.h"
#include "render/cairo_tables.inc"
#include "render/opengl/gl_render_context.h"
#include "render/paint_stats.h"
#include "render/skia_render_context.h"
#include "render/texture_loader.h"

namespace {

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

void paint_in_software(px_window_t* window, cairo_t* cr, std::vector<rect> const& dirty, rect bounds,
                       int_rect device_clip, int subpixel_order, int scale) {
    int const width = window->content_width * scale, height = window->content_height * scale;
    uint32_t* pixels = px_scratch_pixels(width, height);
    // Only the dirty rectangles are copied out, so only they start clear.
    if (window->alpha_visual) clear_pixels(pixels, width, height, scale, dirty);
    {
        pixel_buffer target{pixels, width, height, width};
        skia_render_context context(process_texture_loader(), target, device_clip, subpixel_order, scale);
        window->handler->paint(&context, dirty.data(), static_cast<int>(dirty.size()), bounds);
    }
    px_copy_pixels_to_cairo(cr, pixels, width, height, scale, dirty);
}

gboolean on_draw(GtkWidget* widget, cairo_t* cr, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    int const scale = std::max(1, gtk_api.gtk_widget_get_scale_factor(widget));
    run_window_pixel_moves(window, scale);
    if (!window->handler) return FALSE;
    paint_stats_begin_frame();
    window->painting = true;
    int const subpixel_order = px_screen_subpixel_order(widget);
    std::vector<rect> dirty;
    if (cairo_rectangle_list_t* list = cairo_api.cairo_copy_clip_rectangle_list(cr)) {
        for (int i = 0; i < list->num_rectangles; ++i) {
            cairo_rectangle_t const& r = list->rectangles[i];
            dirty.push_back({r.x, r.y, r.x + r.width, r.y + r.height});
        }
        cairo_api.cairo_rectangle_list_destroy(list);
    }
    // What the layout invalidates inside these is drawn below with its new
    // state; only the rest waits for another frame.
    window->about_to_paint = &dirty;
    window->handler->layout();
    drain_deferred_callbacks();
    window->about_to_paint = nullptr;
    GdkRectangle clip{};
    gdk_api.gdk_cairo_get_clip_rectangle(cr, &clip);
    int const right = std::min(clip.x + clip.width, window->content_width);
    int const bottom = std::min(clip.y + clip.height, window->content_height);
    if (window->handler && static_cast<int64_t>(right - clip.x) * (bottom - clip.y) > 0) {
        int_rect const device_clip{{clip.x * scale, clip.y * scale}, {right * scale, bottom * scale}};
        rect const bounds{static_cast<double>(clip.x), static_cast<double>(clip.y), static_cast<double>(right),
                          static_cast<double>(bottom)};
        if (window->use_opengl) {
            paint_through_gl(window, cr, dirty, bounds, device_clip, subpixel_order, scale);
        } else {
            paint_in_software(window, cr, dirty, bounds, device_clip, subpixel_order, scale);
        }
    }
    window->painting = false;
    if (window->cursor_regions_mode) update_pointer_shape(window);
    paint_stats_end_frame(false);
    return FALSE;
}

void on_area_realized(GtkWidget*, gpointer data) { px_window_init_gl(static_cast<px_window_t*>(data)); }

void on_area_unrealized(GtkWidget*, gpointer data) { px_window_release_gl(static_cast<px_window_t*>(data)); }

}  // namespace

int px_screen_subpixel_order(void* area) {
    GdkScreen* screen = gtk_api.gtk_widget_get_screen(static_cast<GtkWidget*>(area));
    cairo_font_options_t const* options = screen ? gdk_api.gdk_screen_get_font_options(screen) : nullptr;
    return options ? static_cast<int>(cairo_api.cairo_font_options_get_subpixel_order(options)) : 0;
}

void px_copy_pixels_to_cairo(cairo_t* cr, uint32_t* pixels, int width, int height, int scale,
                             std::vector<rect> const& dirty) {
    cairo_api.cairo_save(cr);
    cairo_api.cairo_scale(cr, 1.0 / scale, 1.0 / scale);
    cairo_surface_t* surface = cairo_api.cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32, width, height, 4 * width);
    cairo_api.cairo_set_source_surface(cr, surface, 0, 0);
    cairo_api.cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (rect const& r : dirty) {
        cairo_api.cairo_rectangle(cr, r.x0 * scale, r.y0 * scale, (r.x1 - r.x0) * scale, (r.y1 - r.y0) * scale);
        cairo_api.cairo_fill(cr);
    }
    cairo_api.cairo_surface_destroy(surface);
    cairo_api.cairo_restore(cr);
}

void connect_window_drawing(px_window_t* window) {
    g_signal_connect_data(window->drawing_area, "draw", G_CALLBACK(on_draw), window, nullptr, GConnectFlags(0));
    g_signal_connect_data(window->drawing_area, "realize", G_CALLBACK(on_area_realized), window, nullptr,
                          GConnectFlags(0));
    g_signal_connect_data(window->drawing_area, "unrealize", G_CALLBACK(on_area_unrealized), window, nullptr,
                          GConnectFlags(0));
}

uint32_t* px_scratch_pixels(int width, int height) {
    scratch_buffer& b = scratch();
    std::size_t const wanted =
        static_cast<std::size_t>(std::max(width, 1)) * static_cast<std::size_t>(std::max(height, 1));
    if (wanted > b.capacity) {
        auto* grown = static_cast<uint32_t*>(std::realloc(b.pixels, wanted * sizeof(uint32_t)));
        if (!grown) std::abort();
        b.pixels = grown;
        b.capacity = wanted;
    }
    scratch_release().used();
    return b.pixels;
}

bool px_scratch_pixels_held() { return scratch().pixels != nullptr; }
