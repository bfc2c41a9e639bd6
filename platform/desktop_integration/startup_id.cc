/*
 * Passes a startup identifier on to the GDK window behind an editor window.
 */
#include "platform/desktop_integration/startup_id.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include "platform/gtk_tables.inc"
#include "platform/px_window_record.h"

void px_window_set_startup_id(px_window_t* window, char const* startup_id) {
    if (!window || !window->gtk_window) return;
    // GTK creates the GDK window when the widget is realized; an identifier given earlier is
    // dropped, not kept for later.
    if (GdkWindow* gdk_window = gtk_api.gtk_widget_get_window(static_cast<GtkWidget*>(window->gtk_window)))
        gdk_api.gdk_window_set_startup_id(gdk_window, startup_id);
}
