#pragma once
// What the GTK peers of the row benchmarks share, in C: a tree view in an
// offscreen window, one frame of it drawn into an image surface, and the
// ink in it. The
// GTK and Cairo types are only named here, so that no header sees GTK.

typedef struct _GtkWidget GtkWidget;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _GtkTreeModel GtkTreeModel;

typedef struct {
    GtkWidget* window;
    GtkWidget* scrolled;
    GtkWidget* view;
} gtk_offscreen_view;

// A GtkTreeView without headers showing the model's text column 0 in rows
// of one fixed height, in a scrolled window of the size, in a shown
// offscreen window.
gtk_offscreen_view gtk_offscreen_text_view(GtkTreeModel* model, int width, int height);

// Runs GTK's pending events, lays the window out and draws it.
void gtk_offscreen_frame(GtkWidget* window, cairo_surface_t* surface);
// Pixels of the surface that are not white.
int gtk_surface_inked_pixels(cairo_surface_t* surface);
