/*
 * Paints a drag payload's image into a GTK drawing area that serves as the drag icon. The
 * constructor sizes the area from the payload and connects the draw handler; each draw reads that
 * size back, has the payload draw into scratch pixels at the icon's scale and copies them to
 * cairo.
 */
#include "platform/drag_drop/drag_image.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gtk_tables.inc"
#include "platform/interfaces/drag_drop_data.h"
#include "platform/window_drawing.h"
#include "render/skia_render_context.h"
#include "render/texture_loader.h"

namespace {

// The size request is the image's size in content units; the pixels are
// that times the icon's scale.
gboolean on_draw(GtkWidget* widget, cairo_t* cr, gpointer data) {
    auto const* payload = static_cast<px_drag_drop_data const*>(data);
    int width = 0, height = 0;
    gtk_api.gtk_widget_get_size_request(widget, &width, &height);
    int const scale = std::max(1, gtk_api.gtk_widget_get_scale_factor(widget));
    // A 100 by 40 request at scale 2 gives 200 by 80 pixels, while the payload is still told 100
    // by 40.
    int const pixel_width = width * scale, pixel_height = height * scale;
    if (pixel_width <= 0 || pixel_height <= 0) return FALSE;
    uint32_t* pixels = px_scratch_pixels(pixel_width, pixel_height);
    // Whatever the payload does not cover must come out as zero, not as what the scratch memory
    // held.
    std::memset(pixels, 0, sizeof(uint32_t) * pixel_width * pixel_height);
    {
        // The inner block ends the render context before its pixels are copied.
        pixel_buffer target{pixels, pixel_width, pixel_height, pixel_width};
        skia_render_context context(process_texture_loader(), target, {{0, 0}, {pixel_width, pixel_height}},
                                    px_screen_subpixel_order(widget), scale);
        payload->draw_image(&context, 0, 0, width, height);
    }
    px_copy_pixels_to_cairo(cr, pixels, pixel_width, pixel_height, scale,
                            {{0, 0, static_cast<double>(width), static_cast<double>(height)}});
    return FALSE;
}

}  // namespace

drag_image::drag_image(GdkDragContext* context, px_drag_drop_data const* payload)
    : area(gtk_api.gtk_drawing_area_new()) {
    // Takes a reference of our own, so the pointer stays good until the destructor even if GTK
    // lets go of the icon.
    g_object_ref_sink(area);
    vec2 const hot_spot = payload->hot_spot();
    vec2 const size = payload->image_size();
    // Rounded up, so a width of 30.2 gets 31 units and is not cut off.
    gtk_api.gtk_widget_set_size_request(area, static_cast<int>(std::ceil(size.x)),
                                        static_cast<int>(std::ceil(size.y)));
    gtk_api.gtk_widget_set_app_paintable(area, TRUE);
    g_signal_connect_data(area, "draw", G_CALLBACK(on_draw), const_cast<px_drag_drop_data*>(payload), nullptr,
                          GConnectFlags(0));
    gtk_api.gtk_drag_set_icon_widget(context, area, static_cast<int>(std::ceil(hot_spot.x)),
                                     static_cast<int>(std::ceil(hot_spot.y)));
}

drag_image::~drag_image() {
    // Destroying ends the draw signal, and with it the use of the payload, before our reference
    // goes.
    gtk_api.gtk_widget_destroy(area);
    g_object_unref(area);
}

void drag_image::show(bool visible) {
    if (visible)
        gtk_api.gtk_widget_show(area);
    else
        gtk_api.gtk_widget_hide(area);
}
