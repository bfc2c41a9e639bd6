#pragma once
// Emits a drawing area's "draw" onto an image surface clipped to given
// rectangles, the way GTK hands a window's expose over, so the window's
// drawing can be read back and its dirty list chosen. GTK and cairo are
// found by name, never linked.

#ifdef __cplusplus
extern "C" {
#endif

// rects holds count rectangles as x, y, width, height. pixels receives
// width x height ARGB words (premultiplied, cleared to 0 first). 0 when a
// function was missing.
int draw_into_image(void* drawing_area, int width, int height, int const* rects, int count, unsigned* pixels);

#ifdef __cplusplus
}
#endif
