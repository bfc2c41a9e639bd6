#pragma once
// The GTK 3 peer of the container benchmarks, in C so that only this file
// sees GTK: a GtkBox of GtkLabels and a GtkGrid of GtkLabels in an
// offscreen window, measured and allocated anew on request.

#ifdef __cplusplus
extern "C" {
#endif

// A vertical box of `count` labels "label 0", "label 1", ...
void* gtk_peer_make_label_box(int count);
// A grid of rows by columns labels.
void* gtk_peer_make_label_grid(int rows, int columns);
// Queues a resize, asks the preferred size and allocates the given size.
void gtk_peer_measure_and_allocate(void* container, int width, int height);
void gtk_peer_free_container(void* container);

// A GtkScrolledWindow of the given size over a vertical box of `count`
// labels.
void* gtk_peer_make_scrolled_labels(int count, int width, int height);
// Moves the view by dy pixels (back to the top past the end) and draws the
// window into an image surface.
void gtk_peer_scroll_frame(void* scrolled, double dy);

#ifdef __cplusplus
}
#endif
