/*
 * Fills a two-level GTK tree store and looks up a prepared list of paths in it. The paths are
 * built in a separate call, so a lookup pass does no path construction. Setting new paths replaces
 * the old ones, and both they and the store belong to the handle.
 */
#include "bench/ui/rows/gtk/gtk_tree_store_peer.h"

#include <gtk/gtk.h>

typedef struct {
    GtkTreeStore* store;
    GtkTreePath** paths;
    int count;
} tree_store_peer;

void* gtk_tree_store_peer_make(int folders, int leaves) {
    tree_store_peer* p = g_new0(tree_store_peer, 1);
    p->store = gtk_tree_store_new(1, G_TYPE_INT);
    GtkTreeIter folder, leaf;
    for (int f = 0; f < folders; ++f) {
        gtk_tree_store_insert_with_values(p->store, &folder, NULL, -1, 0, f, -1);
        for (int i = 0; i < leaves; ++i) gtk_tree_store_insert_with_values(p->store, &leaf, &folder, -1, 0, i, -1);
    }
    return p;
}

static void free_paths(tree_store_peer* p) {
    /* On a new handle the count is 0 and the array null, so this does nothing and the first
       set_paths can call it too. */
    for (int i = 0; i < p->count; ++i) gtk_tree_path_free(p->paths[i]);
    g_free(p->paths);
    p->paths = NULL;
    p->count = 0;
}

void gtk_tree_store_peer_set_paths(void* store, int const* folder, int const* leaf, int count) {
    tree_store_peer* p = store;
    free_paths(p);
    p->paths = g_new0(GtkTreePath*, count);
    p->count = count;
    for (int i = 0; i < count; ++i) {
        /* Folder 3 with leaf -1 becomes the path 3, and with leaf 7 it becomes 3:7. The closing -1
           ends GTK's index list. */
        p->paths[i] = leaf[i] < 0 ? gtk_tree_path_new_from_indices(folder[i], -1)
                                  : gtk_tree_path_new_from_indices(folder[i], leaf[i], -1);
    }
}

int gtk_tree_store_peer_find_all(void* store) {
    tree_store_peer* p = store;
    GtkTreeIter it;
    int found = 0;
    /* gtk_tree_model_get_iter returns TRUE or FALSE, that is 1 or 0, so the sum counts the paths
       that exist. */
    for (int i = 0; i < p->count; ++i) found += gtk_tree_model_get_iter(GTK_TREE_MODEL(p->store), &it, p->paths[i]);
    return found;
}

void gtk_tree_store_peer_free(void* store) {
    tree_store_peer* p = store;
    free_paths(p);
    g_object_unref(p->store);
    g_free(p);
}
