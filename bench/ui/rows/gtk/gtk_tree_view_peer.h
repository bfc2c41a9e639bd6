#pragma once
// The GTK 3 peer of the tree expansion benchmark, in C so that only this
// file sees GTK: a GtkTreeView over a GtkTreeStore of expanded folders
// with one collapsed folder of many leaves at the top of the view, in an
// offscreen window drawn into an image surface.

#ifdef __cplusplus
extern "C" {
#endif

// Folders of `leaves` leaves, all expanded but the one at `big_index`,
// which holds `big_leaves` and is scrolled to the top.
void* gtk_tree_view_peer_make(int folders, int leaves, int big_index, int big_leaves, int width, int height);
// gtk_tree_view_expand_row of the big folder and the next frame drawn;
// returns whether it is expanded.
int gtk_tree_view_peer_expand_frame(void* peer);
// Collapses the big folder and draws a frame.
void gtk_tree_view_peer_collapse_frame(void* peer);
// Pixels of the last frame that are not white.
int gtk_tree_view_peer_inked_pixels(void* peer);
void gtk_tree_view_peer_free(void* peer);

#ifdef __cplusplus
}
#endif
