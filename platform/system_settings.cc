/*
 * Answers desktop questions through the GTK and GIO function tables and carries the dark theme
 * preference between starts as one byte. The blink period is cached in a file-level variable until
 * it is forgotten, while overlay scrolling is looked up afresh on each call. Changes of overlay
 * scrolling reach a single callback slot, so registering a second callback replaces the first.
 */
#include "platform/system_settings.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <algorithm>

#include "core/binary_stream.h"
#include "platform/gtk_tables.inc"

namespace {

double blink_period = -1.0;  // -1: not read yet
void (*overlay_scrolling_callback)(void*) = nullptr;
void* overlay_scrolling_data = nullptr;

constexpr char const* interface_schema = "org.gnome.desktop.interface";
constexpr char const* prefer_dark_theme = "gtk-application-prefer-dark-theme";

}  // namespace

double px_cursor_blink_period() {
    if (blink_period != -1.0) return blink_period;
    GtkSettings* settings = gtk_api.gtk_settings_get_default();
    int period_ms = 0;
    if (settings) {
        gint blink_time = 0;
        gboolean blink = TRUE;
        // The values are written through untyped variadic pointers, so the variables must have the
        // properties' exact types, gint and gboolean, and the list must end in null.
        g_object_get(settings, "gtk-cursor-blink-time", &blink_time, "gtk-cursor-blink", &blink, nullptr);
        period_ms = blink ? blink_time : 0;
    }
    // 1200 ms becomes 1.2. A missing settings object or disabled blinking gives 0, which is cached
    // like any other result.
    blink_period = period_ms / 1000.0;
    return blink_period;
}

void forget_cursor_blink_period() { blink_period = -1.0; }

bool px_overlay_scrolling_enabled() {
    GSettingsSchemaSource* source = gio_api.g_settings_schema_source_get_default();
    // The schema and its key are checked first because GSettings aborts the program when asked for
    // a missing one, as on desktops without GNOME's schemas.
    GSettingsSchema* schema = source ? gio_api.g_settings_schema_source_lookup(source, interface_schema, FALSE) : nullptr;
    if (!schema) return false;
    bool const has_key = gio_api.g_settings_schema_has_key(schema, "overlay-scrolling");
    gio_api.g_settings_schema_unref(schema);
    if (!has_key) return false;
    GSettings* settings = gio_api.g_settings_new(interface_schema);
    bool const enabled = gio_api.g_settings_get_boolean(settings, "overlay-scrolling") != 0;
    g_object_unref(settings);
    return enabled;
}

void px_set_overlay_scrolling_callback(void (*callback)(void*), void* data) {
    overlay_scrolling_callback = callback;
    overlay_scrolling_data = data;
}

void px_notify_overlay_scrolling_changed() {
    if (overlay_scrolling_callback) overlay_scrolling_callback(overlay_scrolling_data);
}

bool px_default_scroll_by_pages() { return true; }

int px_text_drag_delay() { return 0; }

// 8 and 16 give 24, 9 and 3 give 9, 5 and 3 give 5. Zero changes nothing, so it can start a merge.
unsigned px_merge_cursors(unsigned a, unsigned b) { return a > 7 && b > 7 ? a | b : std::max(a, b); }

void px_save_startup_state(binary_output_stream& out) {
    gboolean dark = FALSE;
    if (GtkSettings* settings = gtk_api.gtk_settings_get_default())
        g_object_get(settings, prefer_dark_theme, &dark, nullptr);
    out << static_cast<unsigned char>(dark ? 1 : 0);
}

void px_load_startup_state(binary_input_stream& in) {
    unsigned char dark = 0;
    in >> dark;
    // A failed read or a saved 0 leaves GTK's own setting alone; loading can turn the dark variant
    // on but not off.
    if (!in.ok() || dark != 1) return;
    if (GtkSettings* settings = gtk_api.gtk_settings_get_default())
        g_object_set(settings, prefer_dark_theme, TRUE, nullptr);
}
