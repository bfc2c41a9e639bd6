#pragma once
/* The GTK 3 peer of the themed-control benchmarks, in C so that only this
   file sees GTK and Cairo: widgets whose CSS gives a stretched background
   image and a nine-patch border image, drawn with gtk_render_background and
   gtk_render_frame into an image surface; and Cairo's own test of a point
   against a filled shape. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Writes ARGB pixels (premultiplied) as a PNG file; 0 on failure. */
int gtk_peer_write_png(char const* path, uint32_t const* pixels, int width, int height);
/* Fills ARGB pixels with a rounded rectangle of the size: opaque inside,
   antialiased at the edge, transparent outside. */
void cairo_peer_draw_shape(uint32_t* pixels, int width, int height, double radius);

/* A button whose CSS is the given text, never shown. */
void* gtk_peer_make_themed_style(char const* css);
/* Draws `count` widgets of w x h at the positions (x, y pairs) into the
   ARGB pixels of a width x height image. */
void gtk_peer_draw_themed(void* style, uint32_t* pixels, int width, int height, double const* positions, int count,
                          double w, double h);
void gtk_peer_free_themed_style(void* style);

/* A rounded rectangle of the given size as a Cairo path; whether points
   fall inside it. */
void* cairo_peer_make_shape(double width, double height, double radius);
int cairo_peer_in_fill(void* shape, double x, double y);
void cairo_peer_free_shape(void* shape);

#ifdef __cplusplus
}
#endif
