#pragma once
// Scrolling by moving the pixels a window already shows: the X server
// copies them within the window at the next paint, which paints only what
// the copy could not bring (px_window_scroll_pixels in native_window.h
// records a move). Main thread; X11 windows painted in software only.

#include <vector>

#include "render/geometry.h"

struct px_window_t;

// The X window that holds the drawing area's pixels (a GdkWindow, null
// when the drawing area is not shown in one of X11), and where the area
// lies in it.
struct px_native_target {
    void* native = nullptr;
    double x = 0, y = 0;
};
px_native_target px_native_target_of(px_window_t* window);

// Takes what waits for a paint in the GdkWindow, in its coordinates.
std::vector<rect> px_take_update_area(void* gdk_window);

// Copies the recorded moves' pixels, in the order recorded, before the
// paint that follows them draws over what they uncovered.
void run_window_pixel_moves(px_window_t* window, int scale);
