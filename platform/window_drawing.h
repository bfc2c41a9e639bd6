#pragma once
// How native windows show their painted control trees: GTK's "draw" of the
// drawing area lays the tree out, collects the dirty rectangles and paints
// either through OpenGL into the window's framebuffer, which GDK
// composites, or through a software render context into the shared pixel
// buffer, whose dirty parts are copied to the window. Main thread.

#include <cstdint>

struct px_window_t;

// Connects the drawing area's "draw", "realize" and "unrealize";
// px_create_window calls it.
void connect_window_drawing(px_window_t* window);

// The pixel buffer all software paints share, with room for width x height
// pixels. It grows and never shrinks, and is freed after a second in which
// no paint asked for it. Ends the process when it cannot grow.
uint32_t* px_scratch_pixels(int width, int height);
// Whether the shared buffer is allocated now.
bool px_scratch_pixels_held();
