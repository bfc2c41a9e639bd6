#pragma once
// How native windows show their painted control trees: GTK's "draw" of the
// drawing area lays the tree out, collects the dirty rectangles and paints
// either through OpenGL into the window's framebuffer, which GDK
// composites, or through a software render context into the shared pixel
// buffer, whose dirty parts are copied to the window. Dirty rectangles far
// apart are painted just before, in software, each group of them copied
// through a GDK frame of its own (paint_box_groups.h). Main thread.

#include <cstdint>

#include <vector>

#include "render/geometry.h"

struct px_window_t;
typedef struct _cairo cairo_t;

// Connects the drawing area's "draw", "realize" and "unrealize";
// px_create_window calls it.
void connect_window_drawing(px_window_t* window);

// Has the frame clock run the step before GDK's paint, where dirty
// rectangles far apart are painted with a buffer for each group of them;
// px_window_invalidate calls it.
void px_window_request_split_paint(px_window_t* window);

// The pixel buffer all software paints share, with room for width x height
// pixels. It grows and never shrinks, and is freed after a second in which
// no paint asked for it. Ends the process when it cannot grow.
uint32_t* px_scratch_pixels(int width, int height);
// Whether the shared buffer is allocated now.
bool px_scratch_pixels_held();

// The subpixel order of a widget's screen, as Cairo numbers it.
int px_screen_subpixel_order(void* widget);
// Copies the painted pixels (width x height at `scale`) of the rectangles,
// given in content coordinates, replacing what is there, so translucent
// windows never blend over their last frame.
void px_copy_pixels_to_cairo(cairo_t* cr, uint32_t* pixels, int width, int height, int scale,
                             std::vector<rect> const& dirty);
