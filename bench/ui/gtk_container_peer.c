#include "bench/ui/gtk_container_peer.h"

#include <gtk/gtk.h>
#include <stdio.h>

typedef struct {
    GtkWidget* window;
    GtkWidget* child;
} peer_container;

static GtkWidget* numbered_label(int n) {
    char text[32];
    snprintf(text, sizeof text, "label %d", n);
    return gtk_label_new(text);
}

static peer_container* in_window(GtkWidget* child) {
    peer_container* c = g_new0(peer_container, 1);
    c->window = gtk_offscreen_window_new();
    c->child = child;
    gtk_container_add(GTK_CONTAINER(c->window), child);
    gtk_widget_show_all(c->window);
    while (gtk_events_pending()) gtk_main_iteration();
    return c;
}

void* gtk_peer_make_label_box(int count) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    for (int i = 0; i < count; ++i) gtk_box_pack_start(GTK_BOX(box), numbered_label(i), FALSE, FALSE, 0);
    return in_window(box);
}

void* gtk_peer_make_label_grid(int rows, int columns) {
    GtkWidget* grid = gtk_grid_new();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) gtk_grid_attach(GTK_GRID(grid), numbered_label(r * columns + c), c, r, 1, 1);
    }
    return in_window(grid);
}

void gtk_peer_measure_and_allocate(void* handle, int width, int height) {
    peer_container* c = handle;
    gtk_widget_queue_resize(c->child);
    GtkRequisition minimum, natural;
    gtk_widget_get_preferred_size(c->child, &minimum, &natural);
    GtkAllocation all = {0, 0, width, height > minimum.height ? height : minimum.height};
    gtk_widget_size_allocate(c->child, &all);
}

void gtk_peer_free_container(void* handle) {
    peer_container* c = handle;
    gtk_widget_destroy(c->window);
    g_free(c);
}
