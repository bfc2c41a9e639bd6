#include "platform/px_init.h"

#include "core/dark_mode.h"
#include "platform/dark_theme.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>
#include <cairo-ft.h>
#include <ft2build.h>
#include <pango/pangocairo.h>
#include FT_FREETYPE_H

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/load_time_work.h"
#include "platform/gtk_binding.h"
#include "platform/gtk_tables.inc"
#include "platform/desktop_session.h"
#include "platform/display_loss.h"
#include "platform/main_loop.h"
#include "platform/session_bus_warmup.h"
#include "platform/session_end.h"
#include "platform/single_instance/server.h"
#include "platform/ui_scale_detection.h"
#include "render/cairo_binding.h"
#include "render/texture_loader.h"
#include "render/cairo_tables.inc"

namespace {

std::string application_name;
bool kde_session = false;
bool gnome_session = false;
GtkApplication* application = nullptr;
px_application_event_handler* application_handler = nullptr;
std::atomic<unsigned> modifier_state{0};

unsigned inhibit_logout(void* context) {
    return gtk_api.gtk_application_inhibit(static_cast<GtkApplication*>(context), nullptr,
                                           GTK_APPLICATION_INHIBIT_LOGOUT, "Unsaved changes");
}

void release_logout(void* context, unsigned cookie) {
    if (cookie != 0) gtk_api.gtk_application_uninhibit(static_cast<GtkApplication*>(context), cookie);
}

void on_query_end(GtkApplication* app, gpointer) {
    handle_session_end(application_handler, {inhibit_logout, release_logout, app});
}

void on_activate(GApplication*, gpointer) {}

// Session-end handling needs GTK 3.24.8; older ones run without it.
void make_application_object(char const* application_id) {
    if (gtk_api.gtk_check_version(3, 24, 8) != nullptr) return;
    application = gtk_api.gtk_application_new(application_id, G_APPLICATION_NON_UNIQUE);
    GValue register_session = G_VALUE_INIT;
    g_value_init(&register_session, G_TYPE_BOOLEAN);
    g_value_set_boolean(&register_session, TRUE);
    g_object_set_property(G_OBJECT(application), "register-session", &register_session);
    g_value_unset(&register_session);
    g_signal_connect(application, "query-end", G_CALLBACK(on_query_end), nullptr);
    g_signal_connect(application, "activate", G_CALLBACK(on_activate), nullptr);
    GApplication* base = reinterpret_cast<GApplication*>(application);
    gio_api.g_application_register(base, nullptr, nullptr);
    gio_api.g_application_activate(base);
}

}  // namespace

bool px_init(char const* name, char const* application_id, int* argc, char*** argv, bool headless) {
    // The failures are known once the binding that runs while the program
    // loads has ended.
    wait_for_load_time_work();
    if (gtk_binding_failures.load() != 0) {
        std::fputs("Unable to load all required GTK functions\n", stderr);
        return false;
    }
    if (cairo_binding_failures.load() != 0) {
        std::fputs("Unable to load all required cairo functions\n", stderr);
        return false;
    }
    kde_session = is_kde_session(std::getenv("XDG_SESSION_DESKTOP"));
    bool gtk_ready = false;
    if (headless) {
        gtk_ready = gtk_api.gtk_init_check(argc, argv);
    } else {
        // The application object registers on the session bus: the
        // connection is made meanwhile, beside GTK's start.
        if (gtk_api.gtk_check_version(3, 24, 8) == nullptr) start_session_bus_connection();
        // The default font map exists before GTK makes its own.
        pangocairo_api.pango_cairo_font_map_get_default();
        // gtk_init would end the process without a display; the caller says
        // so and ends instead.
        gtk_ready = gtk_api.gtk_init_check(argc, argv);
        if (!gtk_ready) return false;
        report_display_loss();
        gnome_session = is_gnome_desktop(std::getenv("XDG_CURRENT_DESKTOP"));
    }
    // The application object starts GTK itself, which ends the process when
    // there is no display; a headless process without one goes without it.
    if (gtk_ready) make_application_object(application_id);
    application_name = name;
    g_set_application_name(name);
    // Made before any window opens, so every drawer finds the textures.
    if (!process_texture_loader()) set_process_texture_loader(new texture_loader);
    // The core's "auto" colour-scheme choice follows the desktop's theme.
    if (!headless) px_dark_mode_query = px_is_dark_theme;
    if (!headless)
        detect_ui_scale(gdk_api.gdk_screen_get_resolution(gdk_api.gdk_screen_get_default()), kde_session,
                        std::getenv("GDK_SCALE") != nullptr, read_plasma_version);
    return install_main_queue_wakeup();
}

char const* px_application_name() { return application_name.c_str(); }

bool px_is_kde_session() { return kde_session; }

bool px_is_gnome_session() { return gnome_session; }

unsigned px_get_modifier_state() { return modifier_state.load(std::memory_order_relaxed); }

void px_set_modifier_state(unsigned modifiers) { modifier_state.store(modifiers, std::memory_order_relaxed); }

bool px_safe_mode_requested() { return false; }

void px_set_application_event_handler(px_application_event_handler* handler) {
    application_handler = handler;
    serve_pending_connections();
}

px_application_event_handler* px_application_handler() { return application_handler; }

void release_application_object() {
    if (application) g_object_unref(application);
    application = nullptr;
    delete process_texture_loader();
    set_process_texture_loader(nullptr);
}
