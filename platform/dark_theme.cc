/*
 * Answers whether the GTK theme is dark from a cached value, computed on the first question and
 * again when the theme name setting changes. The theme's name is judged first, and only an unknown
 * verdict costs a style lookup of its selection colour. The notification handler updates the cache
 * before it runs the stored callback, so a callback that asks again gets the new answer. Until
 * connect_theme_notifications has connected, a computed answer stays as it is.
 */
#include "platform/dark_theme.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <utility>

#include "platform/gtk_tables.inc"
#include "platform/system_settings.h"
#include "platform/theme_darkness.h"

namespace {

int dark_state = -1;  // -1 not known yet
function<void()> theme_changed;

// Dark when the theme's selected background is dark in all three channels.
bool selection_colour_is_dark(char const* name) {
    // A path with one window element is enough for GTK to compute a style, so no widget has to be
    // created.
    GtkWidgetPath* path = gtk_api.gtk_widget_path_new();
    gtk_api.gtk_widget_path_append_type(path, gtk_api.gtk_window_get_type());
    // Position -1 means the last element of the path, here the window just appended.
    gtk_api.gtk_widget_path_iter_add_class(path, -1, "background");
    GtkStyleContext* context = gtk_api.gtk_style_context_new();
    gtk_api.gtk_style_context_set_path(context, path);
    if (GtkCssProvider* provider = gtk_api.gtk_css_provider_get_named(name, nullptr))
        gtk_api.gtk_style_context_add_provider(context, reinterpret_cast<GtkStyleProvider*>(provider), 800);
    GdkRGBA colour{};
    gtk_api.gtk_style_context_get_background_color(context, GTK_STATE_FLAG_SELECTED, &colour);
    g_object_unref(context);
    gtk_api.gtk_widget_path_free(path);
    // One bright channel is enough to count as light: 0.2, 0.3, 0.8 is not dark because of its
    // blue.
    return colour.red < 0.5 && colour.green < 0.5 && colour.blue < 0.5;
}

bool compute_dark_theme() {
    GtkSettings* settings = gtk_api.gtk_settings_get_default();
    gchar* name = nullptr;
    if (settings) g_object_get(settings, "gtk-theme-name", &name, nullptr);
    bool dark = false;
    switch (theme_darkness_by_name(name)) {
        case theme_name_verdict::light: dark = false; break;
        case theme_name_verdict::dark: dark = true; break;
        case theme_name_verdict::unknown: dark = selection_colour_is_dark(name); break;
    }
    // g_object_get handed over a copy, which the colour lookup above may still have needed.
    g_free(name);
    return dark;
}

// A switch between two themes of equal darkness stops at the comparison. While dark_state is still
// -1 the comparison always differs, so the first notification then runs the callback.
void on_theme_name(GObject*, GParamSpec*, gpointer) {
    int const now = compute_dark_theme() ? 1 : 0;
    if (now == dark_state) return;
    dark_state = now;
    if (theme_changed) theme_changed();
}

void on_overlay_scrolling(GObject*, GParamSpec*, gpointer) { px_notify_overlay_scrolling_changed(); }

}  // namespace

bool px_is_dark_theme() {
    if (dark_state < 0) dark_state = compute_dark_theme() ? 1 : 0;
    return dark_state == 1;
}

void px_set_theme_change_callback(function<void()>&& callback) { theme_changed = std::move(callback); }

void px_set_prefer_dark_theme(px_window_t* window, bool prefer) {
    GtkSettings* settings = gtk_api.gtk_settings_get_default();
    if (!window || !settings) return;
    gboolean now = FALSE;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &now, nullptr);
    // The window is only a guard: the setting belongs to the default GtkSettings and applies to
    // the whole application. Skipping an equal value avoids a needless change notification.
    if ((now != FALSE) != prefer) g_object_set(settings, "gtk-application-prefer-dark-theme", gboolean{prefer}, nullptr);
}

void connect_theme_notifications() {
    static bool connected = false;
    if (connected) return;
    GtkSettings* settings = gtk_api.gtk_settings_get_default();
    if (!settings) return;
    // Set only once settings exist, so a call that came too early can be made up for by a later
    // one.
    connected = true;
    g_signal_connect_data(settings, "notify::gtk-theme-name", G_CALLBACK(on_theme_name), nullptr, nullptr,
                          GConnectFlags(0));
    g_signal_connect_data(settings, "notify::overlay-scrolling", G_CALLBACK(on_overlay_scrolling), nullptr, nullptr,
                          GConnectFlags(0));
}
