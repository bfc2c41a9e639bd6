#pragma once
// The framebuffer an OpenGL window paints into: made on the first draw,
// its colour attachment allocated again only when the device size changes,
// handed to GDK to composite, and deleted after a second without draws.
// Main thread, with the window's GL context current.

typedef struct _cairo cairo_t;
struct px_window_t;
struct px_window_gl_state;

// Binds the window's framebuffer for a draw of width x height device
// pixels, making it and its attachment when needed.
void bind_window_framebuffer(px_window_t* window, int width, int height);
// Composites what was painted onto the window's cairo context.
void present_window_framebuffer(px_window_t* window, cairo_t* cr, int scale, int width, int height);
// Deletes the framebuffer and its attachment and stops the release timer.
void delete_window_framebuffer(px_window_gl_state& state);
