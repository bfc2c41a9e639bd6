/*
 * Converts a path to a file URI and adds it to GTK's recent files.
 */
#include "platform/desktop_integration/recent_files.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include "platform/gtk_tables.inc"

void px_add_recent_file(char const* path) {
    char* uri = g_filename_to_uri(path, nullptr, nullptr);
    // GLib gives null for a path that is not absolute, for instance.
    if (!uri) return;
    gtk_api.gtk_recent_manager_add_item(gtk_api.gtk_recent_manager_get_default(), uri);
    g_free(uri);
}
