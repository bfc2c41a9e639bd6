#pragma once
// The GTK 3 peer of the toolkit benchmarks, in C so that only this file
// sees GTK: trees of GtkBox and GtkDrawingArea widgets in an offscreen
// window.

#ifdef __cplusplus
extern "C" {
#endif

// False when GTK cannot start (no display).
int gtk_peer_init(void);

// A window of `rows` horizontal boxes of `columns` drawing areas each,
// in one vertical box. Returns an opaque handle.
void* gtk_peer_make_grid(int rows, int columns, int width, int height);
// Allocates the whole tree anew and draws it into an image surface.
void gtk_peer_layout_and_draw(void* grid);

// A chain of `depth` nested boxes, each holding a drawing area beside the
// next box, ending in a drawing area; every widget takes motion events.
void* gtk_peer_make_chain(int depth, int width, int height);
// Delivers one pointer motion at the innermost drawing area and lets it
// propagate up the chain; returns how many widgets saw it.
int gtk_peer_move_pointer(void* chain);

void gtk_peer_free(void* tree);

#ifdef __cplusplus
}
#endif
