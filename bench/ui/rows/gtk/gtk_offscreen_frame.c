/*
 * Gives the row peers a common view, frame and ink count. A caller builds the view once around its
 * model, draws frames of the window into a surface it owns, and can then count the pixels in that
 * surface to tell whether something was drawn.
 */
#include "bench/ui/rows/gtk/gtk_offscreen_frame.h"

#include <gtk/gtk.h>

gtk_offscreen_view gtk_offscreen_text_view(GtkTreeModel* model, int width, int height) {
    gtk_offscreen_view v;
    v.view = gtk_tree_view_new_with_model(model);
    gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(v.view), FALSE);
    // Equal rows, as our tables': the view need not measure each one.
    gtk_tree_view_set_fixed_height_mode(GTK_TREE_VIEW(v.view), TRUE);
    GtkCellRenderer* text = gtk_cell_renderer_text_new();
    GtkTreeViewColumn* column = gtk_tree_view_column_new_with_attributes("", text, "text", 0, NULL);
    // Fixed height mode accepts only columns of fixed sizing, so this has to come before the
    // column is appended.
    gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
    gtk_tree_view_append_column(GTK_TREE_VIEW(v.view), column);
    v.scrolled = gtk_scrolled_window_new(NULL, NULL);
    gtk_container_add(GTK_CONTAINER(v.scrolled), v.view);
    gtk_widget_set_size_request(v.scrolled, width, height);
    v.window = gtk_offscreen_window_new();
    gtk_container_add(GTK_CONTAINER(v.window), v.scrolled);
    gtk_widget_show_all(v.window);
    return v;
}

void gtk_offscreen_frame(GtkWidget* window, cairo_surface_t* surface) {
    while (gtk_events_pending()) gtk_main_iteration();
    // The offscreen window's frame clock lays out only later; without this
    // the scrolled view is still waiting for its allocation and
    // gtk_widget_draw draws nothing.
    gtk_container_check_resize(GTK_CONTAINER(window));
    cairo_t* cr = cairo_create(surface);
    gtk_widget_draw(window, cr);
    cairo_destroy(cr);
}

int gtk_surface_inked_pixels(cairo_surface_t* surface) {
    // Cairo may hold back drawing; the flush completes it before the memory is read directly.
    cairo_surface_flush(surface);
    unsigned char const* data = cairo_image_surface_get_data(surface);
    int const stride = cairo_image_surface_get_stride(surface);
    int const w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int inked = 0;
    for (int y = 0; y < h; ++y) {
        // The stride is in bytes and may exceed 4 * w, so each line is found by byte offset before
        // the cast to pixels.
        unsigned int const* line = (unsigned int const*)(data + (long)y * stride);
        // Opaque white in ARGB32 has all bits set. A pixel that was never drawn is 0, fully
        // transparent, and so counts as inked.
        for (int x = 0; x < w; ++x) inked += line[x] != 0xffffffffu;
    }
    return inked;
}
