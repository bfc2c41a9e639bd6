/* The peer of the shapes benchmark: Cairo, linked as programs ordinarily
   link it, drawing the context's bordered and rounded rectangles straight
   onto the same pixels. */

#include <cairo.h>
#include <stdint.h>

#include "bench/render/cairo_shapes_peer.h"

/* Leaves a closed path for the caller to fill or stroke. k is the distance from a box corner to
   the control points, about 1 - 0.552 of the radius, which brings each cubic curve close to a
   quarter circle: for r = 6, k is 2.688. */
static void rounded(cairo_t* cr, double x0, double y0, double x1, double y1, double r) {
    double k = r * 0.448;
    cairo_new_path(cr);
    cairo_move_to(cr, x0 + r, y0);
    cairo_line_to(cr, x1 - r, y0);
    cairo_curve_to(cr, x1 - k, y0, x1, y0 + k, x1, y0 + r);
    cairo_line_to(cr, x1, y1 - r);
    cairo_curve_to(cr, x1, y1 - k, x1 - k, y1, x1 - r, y1);
    cairo_line_to(cr, x0 + r, y1);
    cairo_curve_to(cr, x0 + k, y1, x0, y1 - k, x0, y1 - r);
    cairo_line_to(cr, x0, y0 + r);
    cairo_curve_to(cr, x0, y0 + k, x0 + k, y0, x0 + r, y0);
    cairo_close_path(cr);
}

void cairo_peer_draw_shapes(uint32_t* pixels, int width, int height) {
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data((unsigned char*)pixels, CAIRO_FORMAT_ARGB32, width, height, width * 4);
    cairo_t* cr = cairo_create(surface);
    for (int i = 0; i < 20; ++i) {
        /* Five columns by four rows: i = 7 gives x = 320 and y = 160, as i / 5 is an integer
           division. */
        double x = 20 + (i % 5) * 150, y = 20 + (i / 5) * 140;
        cairo_new_path(cr);
        cairo_rectangle(cr, x, y, 120, 50);
        cairo_set_source_rgba(cr, 0.93, 0.93, 0.93, 1);
        cairo_fill(cr);
        cairo_rectangle(cr, x + 0.5, y + 0.5, 119, 49);
        cairo_set_source_rgba(cr, 0.25, 0.25, 0.25, 1);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        rounded(cr, x, y + 60, x + 120, y + 120, 6);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_fill(cr);
        rounded(cr, x + 1, y + 61, x + 119, y + 119, 5);
        cairo_set_source_rgba(cr, 0.125, 0.375, 0.625, 1);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
