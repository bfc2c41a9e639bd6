#pragma once
// The GTK 3 peer of the tree lookup benchmark, in C so that only this file
// sees GTK: a GtkTreeStore of folders holding leaves, and the paths to look
// up in it with gtk_tree_model_get_iter.

#ifdef __cplusplus
extern "C" {
#endif

void* gtk_tree_store_peer_make(int folders, int leaves);
// Paths made ahead: [folder] where leaf is -1, else [folder, leaf].
void gtk_tree_store_peer_set_paths(void* store, int const* folder, int const* leaf, int count);
// Looks every path up; returns how many were found.
int gtk_tree_store_peer_find_all(void* store);
void gtk_tree_store_peer_free(void* store);

#ifdef __cplusplus
}
#endif
