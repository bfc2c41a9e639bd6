/*
 * Keeps a GTK container in an offscreen window behind an opaque handle and drives it one round at
 * a time. A make call builds the widgets and lets GTK finish its pending events, which keeps that
 * work out of the later rounds. The box and the grid are then measured and allocated directly,
 * while a scrolled box is moved and drawn into an image surface. One free call serves all of these
 * handles.
 */
#include "bench/ui/gtk_container_peer.h"

#include <gtk/gtk.h>
#include <stdio.h>

typedef struct {
    GtkWidget* window;
    GtkWidget* child;
    cairo_surface_t* surface;
    int width, height;
} peer_container;

static GtkWidget* numbered_label(int n) {
    char text[32];
    snprintf(text, sizeof text, "label %d", n);
    // GtkLabel copies the text, so the buffer on the stack may go away.
    return gtk_label_new(text);
}

// A window as tall as 10,000 labels is more than the X server allocates:
// a measured container is shown but its window is not mapped.
static peer_container* in_window(GtkWidget* child, int mapped) {
    // Zeroed, so surface stays NULL for containers that are only measured; gtk_peer_free_container
    // tests for that.
    peer_container* c = g_new0(peer_container, 1);
    c->window = gtk_offscreen_window_new();
    c->child = child;
    gtk_container_add(GTK_CONTAINER(c->window), child);
    gtk_widget_show_all(mapped ? c->window : child);
    while (gtk_events_pending()) gtk_main_iteration();
    return c;
}

void* gtk_peer_make_label_box(int count) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    for (int i = 0; i < count; ++i) gtk_box_pack_start(GTK_BOX(box), numbered_label(i), FALSE, FALSE, 0);
    return in_window(box, 0);
}

void* gtk_peer_make_label_grid(int rows, int columns) {
    GtkWidget* grid = gtk_grid_new();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) gtk_grid_attach(GTK_GRID(grid), numbered_label(r * columns + c), c, r, 1, 1);
    }
    return in_window(grid, 0);
}

void gtk_peer_measure_and_allocate(void* handle, int width, int height) {
    peer_container* c = handle;
    // Drops the sizes GTK has cached; without it the next call could answer from the round before.
    gtk_widget_queue_resize(c->child);
    GtkRequisition minimum, natural;
    gtk_widget_get_preferred_size(c->child, &minimum, &natural);
    // The height never goes below the minimum: a height of 0 with a minimum of 170000 allocates
    // 170000.
    GtkAllocation all = {0, 0, width, height > minimum.height ? height : minimum.height};
    gtk_widget_size_allocate(c->child, &all);
}

void* gtk_peer_make_scrolled_labels(int count, int width, int height) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    for (int i = 0; i < count; ++i) gtk_box_pack_start(GTK_BOX(box), numbered_label(i), FALSE, FALSE, 0);
    GtkWidget* scrolled = gtk_scrolled_window_new(NULL, NULL);
    // A GtkBox cannot scroll by itself, so GTK puts a GtkViewport between it and the scrolled
    // window.
    gtk_container_add(GTK_CONTAINER(scrolled), box);
    gtk_widget_set_size_request(scrolled, width, height);
    peer_container* c = in_window(scrolled, 1);
    c->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    c->width = width;
    c->height = height;
    return c;
}

void gtk_peer_scroll_frame(void* handle, double dy) {
    peer_container* c = handle;
    GtkAdjustment* v = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(c->child));
    double next = gtk_adjustment_get_value(v) + dy;
    // The largest valid value is upper less one page: with upper 1000, page 200 and the view at
    // 790, a dy of 20 gives 810, past 800, so the view returns to 0.
    if (next > gtk_adjustment_get_upper(v) - gtk_adjustment_get_page_size(v)) next = 0;
    gtk_adjustment_set_value(v, next);
    while (gtk_events_pending()) gtk_main_iteration();
    cairo_t* cr = cairo_create(c->surface);
    gtk_widget_draw(c->window, cr);
    cairo_destroy(cr);
}

void gtk_peer_free_container(void* handle) {
    peer_container* c = handle;
    if (c->surface) cairo_surface_destroy(c->surface);
    // Destroying the window destroys the child container and its labels too.
    gtk_widget_destroy(c->window);
    g_free(c);
}
