/*
 * Splits a path list, loads the icons it can and hands them to GTK together.
 */
#include "platform/desktop_integration/default_icons.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <string>

#include "platform/gtk_tables.inc"

void px_set_default_icons(char const* paths) {
    GList* icons = nullptr;
    std::string const text = paths ? paths : "";
    // For "a.png:b.png" (11 characters) the pieces start at 0 and 6; the last end is clamped to
    // 11, so `at` becomes 12 and the loop stops.
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t const end = std::min(text.find(':', at), text.size());
        std::string const path = text.substr(at, end - at);
        at = end + 1;
        if (path.empty()) continue;
        if (GdkPixbuf* icon = gdk_api.gdk_pixbuf_new_from_file(path.c_str(), nullptr)) icons = g_list_append(icons, icon);
    }
    if (!icons) return;
    gtk_api.gtk_window_set_default_icon_list(icons);
    // GTK holds its own references, so ours go with the list.
    g_list_free_full(icons, g_object_unref);
}
