/*
 * Holds a scrollable GtkNotebook in a shown offscreen window, along with the image surface it is
 * drawn into. The page count and the height are stored when it is made and stay fixed. Appending a
 * page is undone within the same call, so each round starts from the same number of tabs.
 */
#include "bench/ui/gtk_notebook_peer.h"

#include <gtk/gtk.h>
#include <stdio.h>

typedef struct {
    GtkWidget* window;
    GtkWidget* notebook;
    cairo_surface_t* surface;
    int pages;
    int height;
} peer_notebook;

static void append_page(GtkWidget* notebook, int n) {
    char text[32];
    snprintf(text, sizeof text, "tab %d", n);
    GtkWidget* page = gtk_label_new("");
    gtk_notebook_append_page(GTK_NOTEBOOK(notebook), page, gtk_label_new(text));
    /* GtkNotebook shows no tab for a hidden page, and a page appended after gtk_widget_show_all
       has to be shown by itself. */
    gtk_widget_show(page);
}

void* gtk_peer_make_notebook(int pages, int width, int height) {
    peer_notebook* p = g_new0(peer_notebook, 1);
    p->window = gtk_offscreen_window_new();
    p->notebook = gtk_notebook_new();
    gtk_notebook_set_scrollable(GTK_NOTEBOOK(p->notebook), TRUE);
    for (int i = 0; i < pages; ++i) append_page(p->notebook, i);
    gtk_widget_set_size_request(p->notebook, width, height);
    gtk_container_add(GTK_CONTAINER(p->window), p->notebook);
    gtk_widget_show_all(p->window);
    while (gtk_events_pending()) gtk_main_iteration();
    p->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    p->pages = pages;
    p->height = height;
    return p;
}

void gtk_peer_append_and_remove_page(void* handle) {
    peer_notebook* p = handle;
    append_page(p->notebook, p->pages);
    while (gtk_events_pending()) gtk_main_iteration();
    cairo_t* cr = cairo_create(p->surface);
    gtk_widget_draw(p->window, cr);
    cairo_destroy(cr);
    /* Pages count from 0, so the stored count is the index of the page just appended: with 10
       pages they are 0 to 9 and the new one is 10. */
    gtk_notebook_remove_page(GTK_NOTEBOOK(p->notebook), p->pages);
    while (gtk_events_pending()) gtk_main_iteration();
}

void gtk_peer_allocate_notebook(void* handle, int width) {
    peer_notebook* p = handle;
    gtk_widget_queue_resize(p->notebook);
    GtkRequisition minimum, natural;
    gtk_widget_get_preferred_size(p->notebook, &minimum, &natural);
    /* Only the width varies; the height is the one the notebook was made with. */
    GtkAllocation all = {0, 0, width, p->height};
    gtk_widget_size_allocate(p->notebook, &all);
}

void gtk_peer_free_notebook(void* handle) {
    peer_notebook* p = handle;
    cairo_surface_destroy(p->surface);
    gtk_widget_destroy(p->window);
    g_free(p);
}
