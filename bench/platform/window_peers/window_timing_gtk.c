/* The peer of the window benchmarks: a program linked against GTK in the
 * ordinary way that makes the same window the platform layer makes (a
 * window with a box, a menu bar and a drawing area) and times, in
 * milliseconds, one line per iteration:
 *     window_timing_gtk map N    creating and showing it until it is mapped
 *     window_timing_gtk keys N   an XTEST key press until its handler runs */
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "bench/platform/window_peers/xtest_key.h"

static int mapped;
static int pressed;
static gint64 sent_at;

static gboolean on_map(GtkWidget* widget, GdkEvent* event, gpointer data) {
    (void)widget, (void)event, (void)data;
    mapped = 1;
    return FALSE;
}

static gboolean on_key(GtkWidget* widget, GdkEventKey* event, gpointer data) {
    (void)widget, (void)data;
    if (event->type == GDK_KEY_PRESS && !pressed) {
        printf("%.4f\n", (double)(g_get_monotonic_time() - sent_at) / 1000.0);
        pressed = 1;
    }
    return TRUE;
}

static void on_realize(GtkWidget* widget, gpointer data) {
    gtk_im_context_set_client_window(GTK_IM_CONTEXT(data), gtk_widget_get_window(widget));
}

/* The same widgets as the editor's window: its own window group, an input
 * method context, a menu bar above the drawing area. */
static GtkWidget* make_window(void) {
    GtkWindowGroup* group = gtk_window_group_new();
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_group_add_window(group, GTK_WINDOW(window));
    g_object_unref(group);
    gtk_window_set_default_size(GTK_WINDOW(window), 300, 200);
    gtk_widget_add_events(window, GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(window), box);
    gtk_box_pack_start(GTK_BOX(box), gtk_menu_bar_new(), FALSE, FALSE, 0);
    GtkWidget* area = gtk_drawing_area_new();
    gtk_box_pack_start(GTK_BOX(box), area, TRUE, TRUE, 0);
    gtk_widget_add_events(area, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                    GDK_SCROLL_MASK | GDK_TOUCH_MASK | GDK_SMOOTH_SCROLL_MASK);
    GtkIMContext* im = gtk_im_multicontext_new();
    gtk_im_context_set_use_preedit(im, FALSE);
    g_signal_connect(window, "realize", G_CALLBACK(on_realize), im);
    g_object_set_data_full(G_OBJECT(window), "im", im, g_object_unref);
    gtk_window_set_title(GTK_WINDOW(window), "Peer - Corvane Text");
    g_signal_connect(window, "map-event", G_CALLBACK(on_map), NULL);
    g_signal_connect(window, "key-press-event", G_CALLBACK(on_key), NULL);
    return window;
}

static void run_until(int* flag) {
    while (!*flag) g_main_context_iteration(NULL, TRUE);
}

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    gtk_init(&argc, &argv);
    int const n = atoi(argv[2]);
    if (strcmp(argv[1], "map") == 0) {
        for (int i = 0; i < n; ++i) {
            gint64 const begin = g_get_monotonic_time();
            mapped = 0;
            GtkWidget* window = make_window();
            gtk_widget_show_all(window);
            run_until(&mapped);
            printf("%.4f\n", (double)(g_get_monotonic_time() - begin) / 1000.0);
            gtk_widget_destroy(window);
            while (g_main_context_iteration(NULL, FALSE)) {
            }
        }
        return 0;
    }
    GtkWidget* window = make_window();
    gtk_widget_show_all(window);
    run_until(&mapped);
    while (!gtk_window_is_active(GTK_WINDOW(window))) g_main_context_iteration(NULL, TRUE);
    /* The same key sender as the editor's side. */
    void* keys = xtest_open();
    for (int i = 0; i < n; ++i) {
        pressed = 0;
        sent_at = g_get_monotonic_time();
        xtest_key_a(keys, 1);
        run_until(&pressed);
        xtest_key_a(keys, 0);
        while (g_main_context_iteration(NULL, FALSE)) {
        }
    }
    xtest_close(keys);
    return 0;
}
