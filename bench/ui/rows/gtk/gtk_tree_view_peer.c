/*
 * Shows a tree of expanded folders with one large folder kept closed, and times what opening it
 * costs up to a drawn frame. Setup brings the large folder to the top of the view; expanding and
 * collapsing then alternate on its stored path, each drawing into the same surface.
 */
#include "bench/ui/rows/gtk/gtk_tree_view_peer.h"

#include <gtk/gtk.h>

#include "bench/ui/rows/gtk/gtk_offscreen_frame.h"

typedef struct {
    GtkWidget* window;
    GtkWidget* view;
    GtkTreeStore* store;
    GtkTreePath* big;
    cairo_surface_t* surface;
} tree_view_peer;

void* gtk_tree_view_peer_make(int folders, int leaves, int big_index, int big_leaves, int width, int height) {
    tree_view_peer* p = g_new0(tree_view_peer, 1);
    p->store = gtk_tree_store_new(1, G_TYPE_STRING);
    GtkTreeIter folder, leaf;
    char text[32];
    /* Makes folders + 1 top-level rows, the extra one being the big folder, so big_index must lie
       in 0 to folders. With folders 3 and big_index 1, rows 0, 2 and 3 get the ordinary leaves. */
    for (int f = 0; f <= folders; ++f) {
        g_snprintf(text, sizeof text, "folder %d", f);
        gtk_tree_store_insert_with_values(p->store, &folder, NULL, -1, 0, text, -1);
        int const count = f == big_index ? big_leaves : leaves;
        for (int i = 0; i < count; ++i) {
            g_snprintf(text, sizeof text, "file %d", i);
            gtk_tree_store_insert_with_values(p->store, &leaf, &folder, -1, 0, text, -1);
        }
    }
    gtk_offscreen_view const v = gtk_offscreen_text_view(GTK_TREE_MODEL(p->store), width, height);
    p->window = v.window;
    p->view = v.view;
    for (int f = 0; f <= folders; ++f) {
        if (f == big_index) continue;
        GtkTreePath* path = gtk_tree_path_new_from_indices(f, -1);
        gtk_tree_view_expand_row(GTK_TREE_VIEW(p->view), path, FALSE);
        gtk_tree_path_free(path);
    }
    /* Kept for the life of the handle; it stays correct because the store is not changed after
       setup. */
    p->big = gtk_tree_path_new_from_indices(big_index, -1);
    p->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    /* The first frame gives the view its layout before it is asked to scroll, and the second one
       draws the scrolled position. */
    gtk_offscreen_frame(p->window, p->surface);
    /* With alignment on and a row alignment of 0, the row goes to the top edge, so its leaves will
       open into the visible area. */
    gtk_tree_view_scroll_to_cell(GTK_TREE_VIEW(p->view), p->big, NULL, TRUE, 0, 0);
    gtk_offscreen_frame(p->window, p->surface);
    return p;
}

int gtk_tree_view_peer_expand_frame(void* peer) {
    tree_view_peer* p = peer;
    /* Expanding an open row changes nothing, so the folder has to be collapsed before each
       measured call. */
    gtk_tree_view_expand_row(GTK_TREE_VIEW(p->view), p->big, FALSE);
    gtk_offscreen_frame(p->window, p->surface);
    return gtk_tree_view_row_expanded(GTK_TREE_VIEW(p->view), p->big);
}

void gtk_tree_view_peer_collapse_frame(void* peer) {
    tree_view_peer* p = peer;
    gtk_tree_view_collapse_row(GTK_TREE_VIEW(p->view), p->big);
    gtk_offscreen_frame(p->window, p->surface);
}

int gtk_tree_view_peer_inked_pixels(void* peer) {
    tree_view_peer* p = peer;
    return gtk_surface_inked_pixels(p->surface);
}

void gtk_tree_view_peer_free(void* peer) {
    tree_view_peer* p = peer;
    gtk_tree_path_free(p->big);
    cairo_surface_destroy(p->surface);
    /* The window and its view go before the handle's own store reference is dropped. */
    gtk_widget_destroy(p->window);
    g_object_unref(p->store);
    g_free(p);
}
