/* The peer of the start-up benchmark: a program linked against GTK in the
 * ordinary way. Without arguments it only starts GTK; with "same-steps" it
 * takes the steps px_init takes (the font map first, the application object
 * registered and activated, the application name, the screen's resolution),
 * so that the difference left is the binding by name. */
#include <gtk/gtk.h>
#include <pango/pangocairo.h>
#include <string.h>

static void on_activate(GApplication* app, gpointer data) {
    (void)app;
    (void)data;
}

int main(int argc, char** argv) {
    int const same_steps = argc > 1 && strcmp(argv[1], "same-steps") == 0;
    if (same_steps) pango_cairo_font_map_get_default();
    gtk_init(&argc, &argv);
    if (!same_steps) return 0;
    GtkApplication* app = gtk_application_new("org.corvane.peer", G_APPLICATION_NON_UNIQUE);
    g_object_set(app, "register-session", TRUE, NULL);
    g_signal_connect(app, "activate", G_CALLBACK(on_activate), NULL);
    g_application_register(G_APPLICATION(app), NULL, NULL);
    g_application_activate(G_APPLICATION(app));
    g_set_application_name("Corvane Text");
    return gdk_screen_get_resolution(gdk_screen_get_default()) > 0 ? 0 : 1;
}
