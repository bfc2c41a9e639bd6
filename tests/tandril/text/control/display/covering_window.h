#pragma once
// A plain override-redirect X window, left by the window manager where it
// is put and filled with one colour by the server. It lives in a C file of
// its own so that no X11 header reaches C++ code outside the platform layer.

#ifdef __cplusplus
extern "C" {
#endif

struct covering_window;

// Null when the display does not open.
struct covering_window* covering_window_open(char const* display_name);
void covering_window_close(struct covering_window* cover);
// Maps it at (x, y) of the root, or unmaps it, and waits until the server
// shows it so: 1 when it did within about 10 s, else 0.
int covering_window_map(struct covering_window* cover, int x, int y, unsigned width, unsigned height);
int covering_window_unmap(struct covering_window* cover);

#ifdef __cplusplus
}
#endif
