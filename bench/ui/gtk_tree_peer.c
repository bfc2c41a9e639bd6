/*
 * Builds GTK widget trees in an offscreen window and drives them in one of two ways: a layout pass
 * followed by a draw, or a synthetic pointer motion. Both builders return a heap-allocated handle
 * that records the size and the window, and run pending events before returning. Layout and
 * drawing need only the window, but the pointer move also needs the innermost widget, which the
 * chain builder alone sets. GTK has to be initialised before either builder runs, and
 * gtk_peer_free ends the handle.
 */
#include "bench/ui/gtk_tree_peer.h"

#include <gtk/gtk.h>

typedef struct {
    GtkWidget* window;
    GtkWidget* innermost;
    int width, height;
    // Reset at the start of each pointer move; count_motion gets the tree as its user data and
    // adds one per handler call.
    int seen;
} peer_tree;

static gboolean fill_area(GtkWidget* widget, cairo_t* cr, gpointer data) {
    (void)data;
    cairo_rectangle(cr, 0, 0, gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget));
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_fill(cr);
    return TRUE;
}

static gboolean count_motion(GtkWidget* widget, GdkEventMotion* event, gpointer data) {
    (void)widget;
    (void)event;
    ++((peer_tree*)data)->seen;
    return FALSE;  // let it propagate, as a pointer move through every level
}

int gtk_peer_init(void) { return gtk_init_check(NULL, NULL); }

static GtkWidget* drawing_area(int w, int h) {
    GtkWidget* area = gtk_drawing_area_new();
    gtk_widget_set_size_request(area, w, h);
    g_signal_connect(area, "draw", G_CALLBACK(fill_area), NULL);
    return area;
}

void* gtk_peer_make_grid(int rows, int columns, int width, int height) {
    peer_tree* tree = g_new0(peer_tree, 1);
    tree->width = width;
    tree->height = height;
    tree->window = gtk_offscreen_window_new();
    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    for (int r = 0; r < rows; ++r) {
        GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
        // Cells ask for 1 x 1 but expand and fill, so the boxes share out the spare room: 10
        // columns in a width of 800 get 80 each.
        for (int c = 0; c < columns; ++c) gtk_box_pack_start(GTK_BOX(row), drawing_area(1, 1), TRUE, TRUE, 0);
        gtk_box_pack_start(GTK_BOX(column), row, TRUE, TRUE, 0);
    }
    gtk_container_add(GTK_CONTAINER(tree->window), column);
    gtk_window_set_default_size(GTK_WINDOW(tree->window), width, height);
    gtk_widget_show_all(tree->window);
    while (gtk_events_pending()) gtk_main_iteration();
    return tree;
}

void gtk_peer_layout_and_draw(void* handle) {
    peer_tree* tree = handle;
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(tree->window));
    // The window gets the same allocation on every call, and GTK cuts the work short for a widget
    // whose size is unchanged and that has no resize pending. Queuing one on the child keeps the
    // layout pass from stopping at the window.
    gtk_widget_queue_resize(child);
    GtkAllocation all = {0, 0, tree->width, tree->height};
    gtk_widget_size_allocate(tree->window, &all);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, tree->width, tree->height);
    cairo_t* cr = cairo_create(surface);
    gtk_widget_draw(tree->window, cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void* gtk_peer_make_chain(int depth, int width, int height) {
    peer_tree* tree = g_new0(peer_tree, 1);
    tree->width = width;
    tree->height = height;
    tree->window = gtk_offscreen_window_new();
    GtkWidget* outer = gtk_event_box_new();
    gtk_widget_add_events(outer, GDK_POINTER_MOTION_MASK);
    g_signal_connect(outer, "motion-notify-event", G_CALLBACK(count_motion), tree);
    gtk_container_add(GTK_CONTAINER(tree->window), outer);
    GtkWidget* parent = outer;
    // The event box and the leaf use up two of the depth, so a depth of 5 makes three boxes here:
    // horizontal, vertical, horizontal. At least one box is needed, because the leaf is packed
    // into parent as a GtkBox.
    for (int level = 0; level < depth - 2; ++level) {
        GtkWidget* box = gtk_box_new(level % 2 ? GTK_ORIENTATION_VERTICAL : GTK_ORIENTATION_HORIZONTAL, 0);
        gtk_box_pack_start(GTK_BOX(box), drawing_area(4, 4), FALSE, FALSE, 0);
        gtk_container_add(GTK_CONTAINER(parent), box);
        // A GtkBox has no GdkWindow of its own, so it gets a handler but no event mask; the motion
        // reaches it by propagation from the leaf.
        g_signal_connect(box, "motion-notify-event", G_CALLBACK(count_motion), tree);
        parent = box;
    }
    GtkWidget* leaf = drawing_area(20, 20);
    gtk_widget_add_events(leaf, GDK_POINTER_MOTION_MASK);
    g_signal_connect(leaf, "motion-notify-event", G_CALLBACK(count_motion), tree);
    gtk_box_pack_start(GTK_BOX(parent), leaf, TRUE, TRUE, 0);
    tree->innermost = leaf;
    gtk_window_set_default_size(GTK_WINDOW(tree->window), width, height);
    gtk_widget_show_all(tree->window);
    while (gtk_events_pending()) gtk_main_iteration();
    return tree;
}

int gtk_peer_move_pointer(void* handle) {
    peer_tree* tree = handle;
    tree->seen = 0;
    // The leaf has a GdkWindow only once realised, which showing the tree in the builder brings
    // about.
    GdkWindow* target = gtk_widget_get_window(tree->innermost);
    GdkEvent* event = gdk_event_new(GDK_MOTION_NOTIFY);
    // gdk_event_free drops the event's reference to its window, so the event must hold one of its
    // own.
    event->motion.window = g_object_ref(target);
    event->motion.send_event = TRUE;
    event->motion.x = 2;
    event->motion.y = 2;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(target));
    gdk_event_set_device(event, gdk_seat_get_pointer(seat));
    // Dispatches before returning, without going through the event queue, so the count can be read
    // straight afterwards.
    gtk_main_do_event(event);
    gdk_event_free(event);
    return tree->seen;
}

void gtk_peer_free(void* handle) {
    peer_tree* tree = handle;
    // The window goes first, while the tree that its signal handlers point to still exists.
    gtk_widget_destroy(tree->window);
    g_free(tree);
}
