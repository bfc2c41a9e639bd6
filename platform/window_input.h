#pragma once
// Keyboard, focus and input-method signals of a native window, turned into
// input_event records for its handler.

struct px_window_t;

// Connects the signals; px_create_window calls it once per window.
void connect_window_input(px_window_t* window);
