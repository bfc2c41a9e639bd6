#pragma once
// The GTK 3 peer of the tab strip benchmarks, in C so that only this file
// sees GTK: a scrollable GtkNotebook of labelled pages in an offscreen
// window.

#ifdef __cplusplus
extern "C" {
#endif

// A scrollable notebook of `pages` pages, each tab a label "tab N", in a
// shown offscreen window of the given size.
void* gtk_peer_make_notebook(int pages, int width, int height);
// Appends a page, lets GTK run its pending work and draws the window into
// an image surface once; then removes the page again.
void gtk_peer_append_and_remove_page(void* notebook);
// Queues a resize and allocates the notebook at the given width.
void gtk_peer_allocate_notebook(void* notebook, int width);
void gtk_peer_free_notebook(void* notebook);

#ifdef __cplusplus
}
#endif
