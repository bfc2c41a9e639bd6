/*
 * Draws with Cairo and GTK into pixels that the caller owns, and tests points against a Cairo
 * path. Each call that takes pixels wraps them in a surface for its own duration and keeps no
 * pointer to them. A themed style and a shape are handles made once, used for many calls and then
 * freed by their own functions.
 */
#include "bench/ui/gtk_theme_peer.h"

#include <gtk/gtk.h>
#include <math.h>
#include <stdio.h>

int gtk_peer_write_png(char const* path, uint32_t const* pixels, int width, int height) {
    // Cairo uses the pixels in place, with rows of width * 4 bytes and no padding. The cast drops
    // const only because Cairo's signature asks for it; writing the PNG just reads them.
    cairo_surface_t* surface = cairo_image_surface_create_for_data((unsigned char*)pixels, CAIRO_FORMAT_ARGB32, width,
                                                                   height, width * 4);
    int const written = cairo_surface_write_to_png(surface, path) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

// cairo_arc draws a line from the current point to the start of its arc, so the four corners bring
// the straight edges with them. For 100 x 40 and radius 10 the first arc runs from (90, 0) to
// (100, 10) around (90, 10).
static void rounded_rect(cairo_t* cr, double width, double height, double radius) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, width - radius, radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, width - radius, height - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, radius, height - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, radius, radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void cairo_peer_draw_shape(uint32_t* pixels, int width, int height, double radius) {
    cairo_surface_t* surface = cairo_image_surface_create_for_data((unsigned char*)pixels, CAIRO_FORMAT_ARGB32, width,
                                                                   height, width * 4);
    cairo_t* cr = cairo_create(surface);
    rounded_rect(cr, width, height, radius);
    cairo_set_source_rgb(cr, 0.2, 0.4, 0.8);
    // Pixels outside the path keep the values the caller passed in.
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// A style context of its own, without a widget, draws nothing: a button
// that is never shown lends its own.
void* gtk_peer_make_themed_style(char const* css) {
    GtkCssProvider* provider = gtk_css_provider_new();
    GError* error = NULL;
    if (!gtk_css_provider_load_from_data(provider, css, -1, &error)) {
        fprintf(stderr, "css: %s\n", error->message);
        g_error_free(error);
    }
    // A new widget has a floating reference; sinking it makes this code the owner, and
    // gtk_peer_free_themed_style gives that reference back.
    GtkWidget* button = g_object_ref_sink(gtk_button_new());
    gtk_style_context_add_provider(gtk_widget_get_style_context(button), GTK_STYLE_PROVIDER(provider),
                                   GTK_STYLE_PROVIDER_PRIORITY_USER);
    // The style context holds its own reference to the provider.
    g_object_unref(provider);
    return button;
}

void gtk_peer_draw_themed(void* style, uint32_t* pixels, int width, int height, double const* positions, int count,
                          double w, double h) {
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data((unsigned char*)pixels, CAIRO_FORMAT_ARGB32, width, height, width * 4);
    cairo_t* cr = cairo_create(surface);
    GtkStyleContext* context = gtk_widget_get_style_context(style);
    for (int i = 0; i < count; ++i) {
        // The background goes first because the frame is drawn over it. Widget 3 reads
        // positions[6] and positions[7], so the array needs 2 * count values.
        gtk_render_background(context, cr, positions[2 * i], positions[2 * i + 1], w, h);
        gtk_render_frame(context, cr, positions[2 * i], positions[2 * i + 1], w, h);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void gtk_peer_free_themed_style(void* style) {
    gtk_widget_destroy(style);
    g_object_unref(style);
}

typedef struct {
    cairo_surface_t* surface;
    cairo_t* cr;
} peer_shape;

void* cairo_peer_make_shape(double width, double height, double radius) {
    peer_shape* s = g_new0(peer_shape, 1);
    // One pixel is enough: nothing is drawn, and cairo_in_fill ignores the surface's size.
    s->surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    s->cr = cairo_create(s->surface);
    rounded_rect(s->cr, width, height, radius);
    return s;
}

// The test leaves the path in the context, so one shape can answer many points.
int cairo_peer_in_fill(void* shape, double x, double y) { return cairo_in_fill(((peer_shape*)shape)->cr, x, y); }

void cairo_peer_free_shape(void* shape) {
    peer_shape* s = shape;
    cairo_destroy(s->cr);
    cairo_surface_destroy(s->surface);
    g_free(s);
}
