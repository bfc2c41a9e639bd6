#pragma once
// Pointer buttons, motion, crossings, scrolling (with kinetic scrolling after
// a touch-pad stop), touch and pointer shapes of native windows. Main thread;
// a null window does nothing.

#include "platform/pointer_shapes.h"

struct px_window_t;

// Connects the pointer signals; connect_window_input calls it.
void connect_pointer_input(px_window_t* window);

// Turns the regions mode off and shows the kind.
void px_window_set_cursor(px_window_t* window, int kind);
void px_window_set_cursor_regions(px_window_t* window, px_cursor_region const* regions, int count);
// Turns the regions mode on and updates the shape at once.
void px_window_use_cursor_regions(px_window_t* window);
// Hides the pointer while typing, unless it moved less than 0.25 s ago; the
// next motion, crossing or focus change shows it again.
void px_window_hide_pointer(px_window_t* window);
// Shows the shape the window should have now.
void update_pointer_shape(px_window_t* window);
// Clears the hidden flag (focus changes do).
void forget_hidden_pointer();

void px_window_begin_pointer_capture(px_window_t* window);
void px_window_end_pointer_capture(px_window_t* window);
