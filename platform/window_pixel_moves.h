#pragma once
// Scrolling by moving the pixels a window already shows: the X server
// copies them within the window at the next paint, which paints only what
// the copy could not bring (px_window_scroll_pixels in native_window.h
// records a move). Main thread; X11 windows painted in software only.

struct px_window_t;

// Copies the recorded moves' pixels, in the order recorded, before the
// paint that follows them draws over what they uncovered.
void run_window_pixel_moves(px_window_t* window, int scale);
