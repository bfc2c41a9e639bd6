#pragma once
// The GTK 3 peer of the table benchmarks, in C so that only this file sees
// GTK: a GtkTreeView over a GtkListStore of text rows "label N" in a
// GtkScrolledWindow of an offscreen window, and its GtkTreeSelection.

#ifdef __cplusplus
extern "C" {
#endif

// False when GTK cannot start (no display).
int gtk_list_peer_init(void);

void* gtk_list_peer_make(int rows, int width, int height);
// Moves the view by dy pixels (back to the top past the end) and draws the
// window into an image surface.
void gtk_list_peer_scroll_frame(void* list, double dy);
// Clears the store and appends every row again, the view detached
// meanwhile.
void gtk_list_peer_refill(void* list);
// The pixels of the last frame that are not white.
int gtk_list_peer_inked_pixels(void* list);
// Rows from .. to, both included, in a selection of several rows.
void gtk_list_peer_select_range(void* list, int from, int to);
void gtk_list_peer_unselect_range(void* list, int from, int to);
int gtk_list_peer_is_selected(void* list, int row);
void gtk_list_peer_unselect_all(void* list);
void gtk_list_peer_free(void* list);

#ifdef __cplusplus
}
#endif
