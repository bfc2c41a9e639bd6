#include "platform/native_window.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include "platform/dark_theme.h"
#include "platform/global_settings.h"
#include "platform/gtk_tables.inc"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/window.h"
#include "platform/main_loop.h"
#include "platform/px_init.h"
#include "platform/px_window_list.h"
#include "platform/px_window_record.h"
#include "platform/window_input.h"
#include "platform/window_title.h"

namespace {

GtkWindow* gtk_window_of(px_window_t* window) { return static_cast<GtkWindow*>(window->gtk_window); }
GtkWidget* widget_of(px_window_t* window) { return static_cast<GtkWidget*>(window->gtk_window); }

bool is_x11_window(GdkWindow* gdk_window) {
    return gdk_window && g_type_check_instance_is_a(reinterpret_cast<GTypeInstance*>(gdk_window),
                                                    gdk_api.gdk_x11_window_get_type());
}

void set_bypass_compositor_property(px_window_t* window) {
    GdkWindow* gdk_window = gtk_api.gtk_widget_get_window(widget_of(window));
    if (px_compositor_bypass() == -1 || !is_x11_window(gdk_window)) return;
    Display* display = gdk_api.gdk_x11_display_get_xdisplay(gtk_api.gtk_widget_get_display(widget_of(window)));
    long const value = px_compositor_bypass();
    XChangeProperty(display, gdk_api.gdk_x11_window_get_xid(gdk_window),
                    XInternAtom(display, "_NET_WM_BYPASS_COMPOSITOR", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char const*>(&value), 1);
}

// The content's offset inside the GTK window.
void content_offset(px_window_t* window, int* x, int* y) {
    GtkAllocation allocation{};
    gtk_api.gtk_widget_get_allocation(static_cast<GtkWidget*>(window->drawing_area), &allocation);
    *x = allocation.x;
    *y = allocation.y;
}

void move_content_to(px_window_t* window, double x, double y) {
    int dx = 0, dy = 0;
    content_offset(window, &dx, &dy);
    gtk_api.gtk_window_move(gtk_window_of(window), static_cast<int>(x) - dx, static_cast<int>(y) - dy);
}

void on_realize(GtkWidget*, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    window->realised = true;
    set_bypass_compositor_property(window);
    if (window->has_pending_position) {
        window->has_pending_position = false;
        move_content_to(window, window->pending_x, window->pending_y);
    }
    gtk_api.gtk_im_context_set_client_window(static_cast<GtkIMContext*>(window->im_context),
                                             gtk_api.gtk_widget_get_window(widget_of(window)));
}

gboolean on_delete(GtkWidget* widget, GdkEvent*, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    if (!window->handler) return TRUE;
    g_object_ref(widget);
    window->handler->close_requested([widget](bool close) {
        if (close) gtk_api.gtk_widget_destroy(widget);
        g_object_unref(widget);
    });
    return TRUE;
}

void on_destroy(GtkWidget*, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    window->shown = false;
    if (window->handler) {
        input_event closed{};
        closed.kind = input_event_kind::closed;
        closed.window = window;
        window->handler->handle_event(closed);
    }
    px_windows().erase(window);
    gtk_api.gtk_im_context_set_client_window(static_cast<GtkIMContext*>(window->im_context), nullptr);
    delete window->handler;
    window->handler = nullptr;
    if (px_windows().empty()) px_quit_after_last_window();
    px_set_modifier_state(0);
}

void on_released(gpointer data, GClosure*) {
    auto* window = static_cast<px_window_t*>(data);
    window->destroy_handler = 0;
    px_window_free(window);
}

void on_event_after(GtkWidget*, GdkEvent*, gpointer) { drain_deferred_callbacks(); }

}  // namespace

px_window_t* px_create_window(px_window_event_handler* handler, px_window_t* parent, char const* title,
                              unsigned flags, double width, double height) {
    auto* window = new px_window_t;
    window->handler = handler;
    window->parent = parent;
    window->content_width = static_cast<int32_t>(width);
    window->content_height = static_cast<int32_t>(height);

    GtkWindowGroup* group = parent ? gtk_api.gtk_window_get_group(gtk_window_of(parent))
                                   : gtk_api.gtk_window_group_new();
    GtkWidget* widget = gtk_api.gtk_window_new((flags & px_window_popup) ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
    window->gtk_window = widget;
    GtkWindow* gtk_window = gtk_window_of(window);
    gtk_api.gtk_window_group_add_window(group, gtk_window);
    if (parent) {
        gtk_api.gtk_window_set_transient_for(gtk_window, gtk_window_of(parent));
    } else {
        g_object_unref(group);
    }
    if (flags & px_window_modal) gtk_api.gtk_window_set_modal(gtk_window, TRUE);
    if (flags & px_window_fixed_size) gtk_api.gtk_window_set_resizable(gtk_window, FALSE);

    GtkWidget* area = gtk_api.gtk_drawing_area_new();
    window->drawing_area = area;
    gtk_api.gtk_window_set_default_size(gtk_window, window->content_width, window->content_height);
    gtk_api.gtk_widget_add_events(widget, GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_ENTER_NOTIFY_MASK |
                                              GDK_LEAVE_NOTIFY_MASK | GDK_FOCUS_CHANGE_MASK);
    g_signal_connect_data(widget, "realize", G_CALLBACK(on_realize), window, nullptr, GConnectFlags(0));
    g_signal_connect_data(widget, "event-after", G_CALLBACK(on_event_after), window, nullptr, GConnectFlags(0));
    g_signal_connect_data(widget, "delete-event", G_CALLBACK(on_delete), window, nullptr, GConnectFlags(0));
    window->destroy_handler =
        g_signal_connect_data(widget, "destroy", G_CALLBACK(on_destroy), window, on_released, GConnectFlags(0));

    if (flags & px_window_keep_above) gtk_api.gtk_window_set_keep_above(gtk_window, TRUE);
    GtkWidget* box = gtk_api.gtk_vbox_new(FALSE, 0);
    window->box = box;
    gtk_api.gtk_container_add(reinterpret_cast<GtkContainer*>(widget), box);
    if (flags & px_window_dialog) gtk_api.gtk_window_set_type_hint(gtk_window, GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_api.gtk_box_pack_start(reinterpret_cast<GtkBox*>(box), area, TRUE, TRUE, 0);

    GtkIMContext* im_context = gtk_api.gtk_im_multicontext_new();
    window->im_context = im_context;
    gtk_api.gtk_im_context_set_use_preedit(im_context, FALSE);
    connect_window_input(window);

    px_windows().append(window);
    px_window_set_title(window, title, 0);
    connect_theme_notifications();
    return window;
}

void px_window_destroy(px_window_t* window) {
    if (window && window->gtk_window) gtk_api.gtk_widget_destroy(widget_of(window));
}

void px_window_show(px_window_t* window, bool) {
    if (!window) return;
    if (window->parent) gtk_api.gtk_window_set_transient_for(gtk_window_of(window), gtk_window_of(window->parent));
    window->shown = true;
    gtk_api.gtk_widget_show_all(widget_of(window));
}

void px_window_hide(px_window_t* window) {
    if (window) gtk_api.gtk_widget_hide(widget_of(window));
}

void px_window_set_title(px_window_t* window, char const* text, unsigned marks) {
    if (!window) return;
    std::string const title = window_title_text(text, px_application_name(), marks);
    gtk_api.gtk_window_set_title(gtk_window_of(window), title.c_str());
}

void px_window_set_position(px_window_t* window, double x, double y) {
    if (!window) return;
    if (window->realised) {
        move_content_to(window, x, y);
        return;
    }
    window->has_pending_position = true;
    window->pending_x = x;
    window->pending_y = y;
}
