/*
 * Sends a URI to the installed backend or, without one, to GTK. Folders are turned into URIs and
 * take the same route, so a backend sees them too.
 */
#include "platform/desktop_integration/uris.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include "platform/gtk_tables.inc"

namespace {
uri_backend* installed_backend = nullptr;
}  // namespace

void px_set_uri_backend(uri_backend* backend) { installed_backend = backend; }

void px_show_uri(char const* uri) {
    if (installed_backend) {
        installed_backend->show_uri(uri);
        return;
    }
    gtk_api.gtk_show_uri(gdk_api.gdk_screen_get_default(), uri, gtk_api.gtk_get_current_event_time(), nullptr);
}

void px_open_folder(char const* path) {
    if (!path || !*path) return;
    char* uri = g_filename_to_uri(path, nullptr, nullptr);
    // A relative path, for example, has no file URI and ends here.
    if (!uri) return;
    px_show_uri(uri);
    g_free(uri);
}
