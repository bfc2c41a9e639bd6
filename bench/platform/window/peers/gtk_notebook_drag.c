/* GTK's side of the tab drag benchmark: a popup window at the screen's
 * corner holding a notebook of 50 reorderable tabs, as wide as ours. */

#include <gtk/gtk.h>
#include <stdio.h>

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_window_move(GTK_WINDOW(window), 0, 0);
    gtk_window_set_default_size(GTK_WINDOW(window), 1200, 120);
    GtkWidget* notebook = gtk_notebook_new();
    gtk_notebook_set_scrollable(GTK_NOTEBOOK(notebook), TRUE);
    for (int i = 0; i < 50; ++i) {
        char name[16];
        snprintf(name, sizeof name, "Tab %d", i);
        GtkWidget* page = gtk_label_new("");
        GtkWidget* label = gtk_label_new(name);
        gtk_widget_set_size_request(label, 48, -1);
        gtk_notebook_append_page(GTK_NOTEBOOK(notebook), page, label);
        gtk_notebook_set_tab_reorderable(GTK_NOTEBOOK(notebook), page, TRUE);
    }
    gtk_container_add(GTK_CONTAINER(window), notebook);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
