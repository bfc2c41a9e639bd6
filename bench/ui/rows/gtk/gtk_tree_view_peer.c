#include "bench/ui/rows/gtk/gtk_tree_view_peer.h"

#include <gtk/gtk.h>

typedef struct {
    GtkWidget* window;
    GtkWidget* scrolled;
    GtkWidget* view;
    GtkTreeStore* store;
    GtkTreePath* big;
    cairo_surface_t* surface;
} tree_view_peer;

static void draw_frame(tree_view_peer* p) {
    while (gtk_events_pending()) gtk_main_iteration();
    // As the list peer: the offscreen window lays out only when asked.
    gtk_container_check_resize(GTK_CONTAINER(p->window));
    cairo_t* cr = cairo_create(p->surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    gtk_widget_draw(p->window, cr);
    cairo_destroy(cr);
}

void* gtk_tree_view_peer_make(int folders, int leaves, int big_index, int big_leaves, int width, int height) {
    tree_view_peer* p = g_new0(tree_view_peer, 1);
    p->store = gtk_tree_store_new(1, G_TYPE_STRING);
    GtkTreeIter folder, leaf;
    char text[32];
    for (int f = 0; f <= folders; ++f) {
        g_snprintf(text, sizeof text, "folder %d", f);
        gtk_tree_store_insert_with_values(p->store, &folder, NULL, -1, 0, text, -1);
        int const count = f == big_index ? big_leaves : leaves;
        for (int i = 0; i < count; ++i) {
            g_snprintf(text, sizeof text, "file %d", i);
            gtk_tree_store_insert_with_values(p->store, &leaf, &folder, -1, 0, text, -1);
        }
    }
    p->view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(p->store));
    gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(p->view), FALSE);
    // Equal rows, as the tree control's: the view need not measure each one.
    gtk_tree_view_set_fixed_height_mode(GTK_TREE_VIEW(p->view), TRUE);
    GtkCellRenderer* text_cell = gtk_cell_renderer_text_new();
    GtkTreeViewColumn* column = gtk_tree_view_column_new_with_attributes("", text_cell, "text", 0, NULL);
    gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
    gtk_tree_view_append_column(GTK_TREE_VIEW(p->view), column);
    p->scrolled = gtk_scrolled_window_new(NULL, NULL);
    gtk_container_add(GTK_CONTAINER(p->scrolled), p->view);
    gtk_widget_set_size_request(p->scrolled, width, height);
    p->window = gtk_offscreen_window_new();
    gtk_container_add(GTK_CONTAINER(p->window), p->scrolled);
    gtk_widget_show_all(p->window);
    for (int f = 0; f <= folders; ++f) {
        if (f == big_index) continue;
        GtkTreePath* path = gtk_tree_path_new_from_indices(f, -1);
        gtk_tree_view_expand_row(GTK_TREE_VIEW(p->view), path, FALSE);
        gtk_tree_path_free(path);
    }
    p->big = gtk_tree_path_new_from_indices(big_index, -1);
    p->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    draw_frame(p);
    gtk_tree_view_scroll_to_cell(GTK_TREE_VIEW(p->view), p->big, NULL, TRUE, 0, 0);
    draw_frame(p);
    return p;
}

int gtk_tree_view_peer_expand_frame(void* peer) {
    tree_view_peer* p = peer;
    gtk_tree_view_expand_row(GTK_TREE_VIEW(p->view), p->big, FALSE);
    draw_frame(p);
    return gtk_tree_view_row_expanded(GTK_TREE_VIEW(p->view), p->big);
}

void gtk_tree_view_peer_collapse_frame(void* peer) {
    tree_view_peer* p = peer;
    gtk_tree_view_collapse_row(GTK_TREE_VIEW(p->view), p->big);
    draw_frame(p);
}

int gtk_tree_view_peer_inked_pixels(void* peer) {
    tree_view_peer* p = peer;
    cairo_surface_flush(p->surface);
    unsigned char const* data = cairo_image_surface_get_data(p->surface);
    int const stride = cairo_image_surface_get_stride(p->surface);
    int const w = cairo_image_surface_get_width(p->surface), h = cairo_image_surface_get_height(p->surface);
    int inked = 0;
    for (int y = 0; y < h; ++y) {
        unsigned int const* line = (unsigned int const*)(data + (long)y * stride);
        for (int x = 0; x < w; ++x) inked += line[x] != 0xffffffffu;
    }
    return inked;
}

void gtk_tree_view_peer_free(void* peer) {
    tree_view_peer* p = peer;
    gtk_tree_path_free(p->big);
    cairo_surface_destroy(p->surface);
    gtk_widget_destroy(p->window);
    g_object_unref(p->store);
    g_free(p);
}
