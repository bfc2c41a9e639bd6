/*
 * Reads and changes a native window's state through GTK and GDK, and goes to the X server itself
 * for the desktop numbers that the window and the root window carry. The state bits are GDK's
 * record of what the windowing system last reported, so a request made here may show in them only
 * later. Saving and restoring go through the window_geometry struct and its text form. Without
 * X11, desktop moves do nothing and no desktop number decides an answer.
 */
#include "platform/window_geometry.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <optional>

#include "platform/gtk_tables.inc"
#include "platform/px_window_record.h"
#include "platform/window_geometry_string.h"

namespace {

GtkWindow* gtk_window_of(px_window_t* window) { return static_cast<GtkWindow*>(window->gtk_window); }

GdkWindow* gdk_window_of(px_window_t* window) {
    return gtk_api.gtk_widget_get_window(static_cast<GtkWidget*>(window->gtk_window));
}

// 0 before the window is realized, which reads as no state set.
unsigned window_state(px_window_t* window) {
    GdkWindow* gdk_window = gdk_window_of(window);
    return gdk_window ? gdk_api.gdk_window_get_state(gdk_window) : 0;
}

// GDK's X11 calls need an X11 window, which a Wayland session does not have; null, as before
// realizing, answers false.
bool is_x11_window(GdkWindow* gdk_window) {
    return gdk_window && g_type_check_instance_is_a(reinterpret_cast<GTypeInstance*>(gdk_window),
                                                    gdk_api.gdk_x11_window_get_type());
}

bool is_x11_display(GdkDisplay* display) {
    return display && g_type_check_instance_is_a(reinterpret_cast<GTypeInstance*>(display),
                                                 gdk_api.gdk_x11_display_get_type());
}

// One CARDINAL of an X window's property under an error trap; nothing when
// the read fails. `malformed` is what a value of another shape reads as.
std::optional<long> read_cardinal(Display* display, Window xid, char const* name, long malformed) {
    // The window can vanish at any moment, and without the trap GDK's handler for the resulting X
    // error would end the process.
    gdk_api.gdk_error_trap_push();
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    int const status = XGetWindowProperty(display, xid, XInternAtom(display, name, False), 0, 1, False,
                                          AnyPropertyType, &type, &format, &items, &after, &data);
    bool const trapped = gdk_api.gdk_error_trap_pop() != 0;
    if (status != Success || trapped) {
        if (data) XFree(data);
        return std::nullopt;
    }
    long value = malformed;
    // Xlib hands back 32-bit items as unsigned longs; the cut to 32 bits keeps only the item, so
    // 0xFFFFFFFF becomes 4294967295 and not -1 where long has 64 bits. as_desktop maps it later.
    if (type == XA_CARDINAL && format == 32 && items >= 1 && data) value = static_cast<long>(
        static_cast<uint32_t>(*reinterpret_cast<unsigned long*>(data)));
    // The property does not exist: -1, whatever the caller chose for malformed.
    if (type == None) value = -1;
    if (data) XFree(data);
    return value;
}

// An X desktop number as the window manager writes it: 0xFFFFFFFF (all
// desktops) reads as -1.
long as_desktop(long value) { return value == 0xFFFFFFFFL ? -1 : value; }

}  // namespace

bool px_window_is_fullscreen(px_window_t* window) {
    return window && (window_state(window) & GDK_WINDOW_STATE_FULLSCREEN);
}

void px_window_set_fullscreen(px_window_t* window, bool fullscreen) {
    // Before realizing, the state reads as not full screen, so a request to leave full screen is
    // dropped there and one to enter it goes to GTK.
    if (!window || px_window_is_fullscreen(window) == fullscreen) return;
    if (fullscreen)
        gtk_api.gtk_window_fullscreen(gtk_window_of(window));
    else
        gtk_api.gtk_window_unfullscreen(gtk_window_of(window));
}

bool px_window_is_maximized(px_window_t* window) {
    return window && gtk_api.gtk_window_is_maximized && gtk_api.gtk_window_is_maximized(gtk_window_of(window));
}

void px_window_set_maximized(px_window_t* window, bool maximized) {
    if (!window) return;
    if (maximized)
        gtk_api.gtk_window_maximize(gtk_window_of(window));
    else
        gtk_api.gtk_window_unmaximize(gtk_window_of(window));
}

std::string px_window_get_geometry_string(px_window_t* window) {
    if (!window) return {};
    unsigned const state = window_state(window);
    window_geometry g;
    g.full_screen = (state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    g.maximised = (state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    g.iconified = (state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    g.sticky = (state & GDK_WINDOW_STATE_STICKY) != 0;
    g.keep_above = (state & GDK_WINDOW_STATE_ABOVE) != 0;
    // All four at zero means no earlier frame was recorded; a full-screen window then saves its
    // current frame.
    bool const normal_known = window->normal_left != 0 || window->normal_top != 0 || window->normal_right != 0 ||
                              window->normal_bottom != 0;
    if (g.full_screen && normal_known) {
        g.x = static_cast<int32_t>(window->normal_left);
        g.y = static_cast<int32_t>(window->normal_top);
        g.right = static_cast<int32_t>(window->normal_right);
        g.bottom = static_cast<int32_t>(window->normal_bottom);
    } else {
        int x = 0, y = 0, width = 0, height = 0;
        // GTK gives a corner and a size, the struct wants opposite corners: x 100 and width 800
        // save right as 900.
        gtk_api.gtk_window_get_position(gtk_window_of(window), &x, &y);
        gtk_api.gtk_window_get_size(gtk_window_of(window), &width, &height);
        g.x = x;
        g.y = y;
        g.right = x + width;
        g.bottom = y + height;
    }
    GdkScreen* screen = gdk_api.gdk_screen_get_default();
    g.screen_width = gdk_api.gdk_screen_get_width(screen);
    g.screen_height = gdk_api.gdk_screen_get_height(screen);
    GdkWindow* gdk_window = gdk_window_of(window);
    // GDK's unsigned 0xFFFFFFFF for all desktops turns into -1 here; the result is 0 when the
    // window is not an X11 one or the call is unavailable.
    g.desktop = (gdk_api.gdk_x11_window_get_desktop && is_x11_window(gdk_window))
                    ? static_cast<int32_t>(gdk_api.gdk_x11_window_get_desktop(gdk_window))
                    : 0;
    return format_window_geometry(g);
}

void px_window_restore_geometry(px_window_t* window, std::string const& geometry, bool restore_fullscreen,
                                bool restore_desktop) {
    if (!window) return;
    std::optional<window_geometry> g = parse_window_geometry(geometry);
    GdkScreen* screen = gdk_api.gdk_screen_get_default();
    // Checked before anything is changed, so a refused string leaves the window exactly as it was.
    if (!g || g->screen_width != gdk_api.gdk_screen_get_width(screen) ||
        g->screen_height != gdk_api.gdk_screen_get_height(screen))
        return;
    GtkWindow* gtk_window = gtk_window_of(window);
    // A frame of four zeros counts as no frame: position and size stay, while the states below
    // still apply.
    if (g->x != 0 || g->y != 0 || g->right != 0 || g->bottom != 0) {
        // An empty or inverted frame keeps today's size; the window manager
        // keeps a position off the screen in reach.
        int64_t const width = int64_t{g->right} - g->x, height = int64_t{g->bottom} - g->y;
        // Subtracted in 64 bits because the text can hold any int32: x -2000000000 with right
        // 2000000000 gives 4000000000, which is refused here instead of wrapping.
        if (width > 0 && height > 0 && width <= INT32_MAX && height <= INT32_MAX)
            gtk_api.gtk_window_resize(gtk_window, static_cast<int>(width), static_cast<int>(height));
        gtk_api.gtk_window_move(gtk_window, g->x, g->y);
        window->has_pending_position = false;
        window->has_pending_size = false;
    }
    // Maximised follows the saved value both ways. The next three are only switched on, so a
    // window that is already sticky stays so when 0 was saved.
    px_window_set_maximized(window, g->maximised != 0);
    if (g->iconified) gtk_api.gtk_window_iconify(gtk_window);
    if (g->sticky) gtk_api.gtk_window_stick(gtk_window);
    if (g->keep_above) gtk_api.gtk_window_set_keep_above(gtk_window, TRUE);
    if (restore_fullscreen) px_window_set_fullscreen(window, g->full_screen != 0);
    if (restore_desktop) px_window_move_to_desktop(window, g->desktop);
}

void px_window_move_to_desktop(px_window_t* window, int32_t desktop) {
    if (!window) return;
    GdkWindow* gdk_window = gdk_window_of(window);
    if (!gdk_window) {
        window->pending_desktop = desktop;
        return;
    }
    if (desktop != -1 && is_x11_window(gdk_window) && gdk_api.gdk_x11_window_move_to_desktop)
        gdk_api.gdk_x11_window_move_to_desktop(gdk_window, static_cast<guint32>(desktop));
}

bool px_window_is_on_current_desktop(px_window_t* window) {
    if (!window) return false;
    GdkWindow* gdk_window = gdk_window_of(window);
    // Also taken when the window is not realized, since a null GdkWindow is not X11.
    if (!is_x11_window(gdk_window)) return true;
    Display* display = gdk_api.gdk_x11_display_get_xdisplay(gdk_api.gdk_display_get_default());
    std::optional<long> desktop = read_cardinal(display, gdk_api.gdk_x11_window_get_xid(gdk_window),
                                                "_NET_WM_DESKTOP", -1);
    // -1 comes from a missing or malformed property and from 0xFFFFFFFF alike.
    if (!desktop || as_desktop(*desktop) == -1) return true;
    GdkWindow* root = gdk_api.gdk_screen_get_root_window(gdk_api.gdk_screen_get_default());
    // A malformed value counts as desktop 0 here, as a failed read does below; a missing property
    // gives -1, which matches no window that got this far.
    std::optional<long> current =
        read_cardinal(display, gdk_api.gdk_x11_window_get_xid(root), "_NET_CURRENT_DESKTOP", 0);
    if (!current) return *desktop == 0;
    return *desktop == *current;
}

bool px_window_is_on_current_workspace(px_window_t* window) {
    if (!window) return false;
    unsigned const state = window_state(window);
    if (state & (GDK_WINDOW_STATE_WITHDRAWN | GDK_WINDOW_STATE_ICONIFIED)) return false;
    if (state & GDK_WINDOW_STATE_STICKY) return true;
    GdkDisplay* display = gdk_api.gdk_display_get_default();
    if (!is_x11_display(display)) return true;
    if (GSettingsSchemaSource* source = gio_api.g_settings_schema_source_get_default()) {
        // g_settings_new ends the process when a schema is not installed, so the lookup comes
        // first. TRUE searches the parent sources too.
        if (GSettingsSchema* schema = gio_api.g_settings_schema_source_lookup(source, "org.gnome.mutter", TRUE)) {
            gio_api.g_settings_schema_unref(schema);
            GdkScreen* screen = gdk_api.gdk_screen_get_default();
            bool const on_primary = gdk_api.gdk_screen_get_monitor_at_window(screen, gdk_window_of(window)) ==
                                    gdk_api.gdk_screen_get_primary_monitor(screen);
            if (!on_primary) {
                GSettings* settings = gio_api.g_settings_new("org.gnome.mutter");
                // With this setting mutter switches workspaces on the primary monitor only, so a
                // window on another monitor stays in view whichever workspace is current.
                bool const only_primary = gio_api.g_settings_get_boolean(settings, "workspaces-only-on-primary");
                g_object_unref(settings);
                if (only_primary) return true;
            }
        }
    }
    Display* xdisplay = gdk_api.gdk_x11_display_get_xdisplay(display);
    GdkWindow* root = gdk_api.gdk_screen_get_root_window(gdk_api.gdk_screen_get_default());
    std::optional<long> current =
        read_cardinal(xdisplay, gdk_api.gdk_x11_window_get_xid(root), "_NET_CURRENT_DESKTOP", -1);
    // Differs from px_window_is_on_current_desktop: an unreadable, missing or malformed current
    // desktop answers true here.
    if (!current || *current == -1) return true;
    std::optional<long> desktop = read_cardinal(xdisplay, gdk_api.gdk_x11_window_get_xid(gdk_window_of(window)),
                                                "_NET_WM_DESKTOP", -1);
    // Desktop 2 with current 2 is true, 2 with 0 is false, and 4294967295 is true through
    // as_desktop.
    return !desktop || as_desktop(*desktop) == -1 || *desktop == *current;
}

std::vector<px_monitor> px_get_monitors() {
    std::vector<px_monitor> monitors;
    GdkScreen* screen = gdk_api.gdk_screen_get_default();
    if (!screen) return monitors;
    int const count = gdk_api.gdk_screen_get_n_monitors(screen);
    for (int i = 0; i < count; ++i) {
        GdkRectangle area{};
        gdk_api.gdk_screen_get_monitor_geometry(screen, i, &area);
        // Skipped monitors leave no gap, so an index in the result may differ from GDK's monitor
        // number.
        if (area.width == 0 || area.height == 0) continue;
        monitors.push_back({static_cast<double>(area.x), static_cast<double>(area.y),
                            static_cast<double>(area.x + area.width), static_cast<double>(area.y + area.height), 1.0});
    }
    return monitors;
}
