/* The GTK 3 peer of the tab-switching benchmark: a window with a
 * scrollable notebook of 1,000 labelled pages; every typed "a" shows the
 * next page. */

#include <gtk/gtk.h>

static gboolean on_key(GtkWidget* widget, GdkEventKey* event, gpointer notebook) {
    (void)widget;
    if (event->keyval != GDK_KEY_a) return FALSE;
    gtk_notebook_next_page(GTK_NOTEBOOK(notebook));
    return TRUE;
}

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 640, 480);
    GtkWidget* notebook = gtk_notebook_new();
    gtk_notebook_set_scrollable(GTK_NOTEBOOK(notebook), TRUE);
    for (int i = 0; i < 1000; ++i) {
        char name[32];
        g_snprintf(name, sizeof name, "tab %d", i);
        gtk_notebook_append_page(GTK_NOTEBOOK(notebook), gtk_label_new(name), gtk_label_new(name));
    }
    gtk_container_add(GTK_CONTAINER(window), notebook);
    g_signal_connect(window, "key-press-event", G_CALLBACK(on_key), notebook);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
