/*
 * Holds a text list in a scrolled GTK tree view and offers the operations to be timed on it:
 * scrolling with a drawn frame, refilling the store, and changing or querying the selection.
 * gtk_list_peer_make sets up the store, view, selection and surface that the other calls share
 * through the handle. Scrolling alone draws into the surface, so the pixel count describes the
 * last scrolled frame. GTK must be initialised before the handle is made.
 */
#include "bench/ui/rows/gtk/gtk_list_peer.h"

#include <gtk/gtk.h>
#include <stdio.h>

#include "bench/ui/rows/gtk/gtk_offscreen_frame.h"

typedef struct {
    GtkWidget* window;
    GtkWidget* scrolled;
    GtkWidget* view;
    // The handle keeps its own reference, so the store outlives being detached from the view.
    GtkListStore* store;
    // Borrowed from the view, so it is not released separately.
    GtkTreeSelection* selection;
    cairo_surface_t* surface;
    int rows;
} list_peer;

int gtk_list_peer_init(void) { return gtk_init_check(NULL, NULL); }

static void fill(list_peer* p) {
    char text[32];
    GtkTreeIter it;
    for (int i = 0; i < p->rows; ++i) {
        snprintf(text, sizeof text, "label %d", i);
        // Position -1 appends, and the last -1 ends the column list. Setting the text during the
        // insert spares a separate row-changed signal.
        gtk_list_store_insert_with_values(p->store, &it, -1, 0, text, -1);
    }
}

void* gtk_list_peer_make(int rows, int width, int height) {
    list_peer* p = g_new0(list_peer, 1);
    p->rows = rows;
    p->store = gtk_list_store_new(1, G_TYPE_STRING);
    // Filled before a view exists, so no view has to react to each inserted row.
    fill(p);
    gtk_offscreen_view const v = gtk_offscreen_text_view(GTK_TREE_MODEL(p->store), width, height);
    p->window = v.window;
    p->scrolled = v.scrolled;
    p->view = v.view;
    p->selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(p->view));
    // GTK accepts range selection only in this mode.
    gtk_tree_selection_set_mode(p->selection, GTK_SELECTION_MULTIPLE);
    while (gtk_events_pending()) gtk_main_iteration();
    p->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    return p;
}

void gtk_list_peer_scroll_frame(void* handle, double dy) {
    list_peer* p = handle;
    GtkAdjustment* v = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(p->scrolled));
    double next = gtk_adjustment_get_value(v) + dy;
    // The furthest valid offset is upper minus one page. With an upper of 2000 and a page of 800
    // that is 1200, so a step of 97 from 1164 gives 1261 and goes back to 0.
    if (next > gtk_adjustment_get_upper(v) - gtk_adjustment_get_page_size(v)) next = 0;
    gtk_adjustment_set_value(v, next);
    gtk_offscreen_frame(p->window, p->surface);
}

void gtk_list_peer_refill(void* handle) {
    list_peer* p = handle;
    // Detached while it refills, as GTK's documentation advises for bulk changes.
    g_object_ref(p->store);
    gtk_tree_view_set_model(GTK_TREE_VIEW(p->view), NULL);
    gtk_list_store_clear(p->store);
    fill(p);
    // The pending events run right after this, so work the view defers on getting its model back
    // falls within the refill.
    gtk_tree_view_set_model(GTK_TREE_VIEW(p->view), GTK_TREE_MODEL(p->store));
    g_object_unref(p->store);
    while (gtk_events_pending()) gtk_main_iteration();
}

int gtk_list_peer_inked_pixels(void* handle) {
    list_peer* p = handle;
    return gtk_surface_inked_pixels(p->surface);
}

static GtkTreePath* row_path(int row) { return gtk_tree_path_new_from_indices(row, -1); }

// Runs a select or unselect call on an inclusive row range. The paths are needed only during the
// call and are freed here; equal ends address a single row.
static void on_range(list_peer* p, int from, int to,
                     void (*operation)(GtkTreeSelection*, GtkTreePath*, GtkTreePath*)) {
    GtkTreePath* a = row_path(from);
    GtkTreePath* b = row_path(to);
    operation(p->selection, a, b);
    gtk_tree_path_free(a);
    gtk_tree_path_free(b);
}

void gtk_list_peer_select_range(void* handle, int from, int to) {
    on_range(handle, from, to, gtk_tree_selection_select_range);
}

void gtk_list_peer_unselect_range(void* handle, int from, int to) {
    on_range(handle, from, to, gtk_tree_selection_unselect_range);
}

int gtk_list_peer_is_selected(void* handle, int row) {
    list_peer* p = handle;
    GtkTreePath* a = row_path(row);
    int const selected = gtk_tree_selection_path_is_selected(p->selection, a);
    gtk_tree_path_free(a);
    return selected;
}

void gtk_list_peer_unselect_all(void* handle) {
    list_peer* p = handle;
    gtk_tree_selection_unselect_all(p->selection);
}

void gtk_list_peer_free(void* handle) {
    list_peer* p = handle;
    cairo_surface_destroy(p->surface);
    // Destroying the window takes the scrolled view with it; the handle's own store reference is
    // dropped after that.
    gtk_widget_destroy(p->window);
    g_object_unref(p->store);
    g_free(p);
}
