/*
 * Builds a GTK menu from a tree of entries, lets the delegate refresh the items and opens it at a
 * point of the window. The public functions all go through show_popup and differ only in the
 * offset and the delegate they pass. A heap record holds what the menu needs and is attached to
 * the menu object, so it is freed with it. Hiding the menu queues its destruction, which leads to
 * that release.
 */
#include "platform/popup_menu.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <utility>

#include "core/main_thread_queue.h"
#include "platform/gtk_tables.inc"
#include "platform/menu_items.h"
#include "platform/native_window.h"
#include "platform/px_window_record.h"
#include "platform/window_menu_bar.h"

namespace {

struct popup_position {
    int x, y;
};

// What a popup keeps until it is destroyed.
struct popup {
    // fill_menu is given this tree and the addresses of the point and the item store, so the
    // record stays in one place for as long as the menu exists.
    std::vector<px_menu_entry> tree;
    px_popup_point point;
    px_menu_item_store items;
    px_menu_delegate* delegate = nullptr;
    bool owns_delegate = false;
    px_window_t* window = nullptr;  // null once the window is gone
    GtkWidget* menu = nullptr;
    // Meaningful only while the window pointer is set.
    unsigned long window_gone_handler = 0;
    popup_position screen_position{};  // for GTK's older positioning
};

// A menu left open without its window would keep the pointer and keyboard
// grabbed, so it closes with the window.
void on_window_gone(GtkWidget*, gpointer data) {
    auto* menu = static_cast<popup*>(data);
    // Cleared before the popdown, which hides the menu: on_hide and free_popup must then leave the
    // window alone.
    menu->window = nullptr;
    gtk_api.gtk_menu_popdown(reinterpret_cast<GtkMenu*>(menu->menu));
}

void free_popup(gpointer data) {
    auto* menu = static_cast<popup*>(data);
    // The window usually outlives the menu; a handler left connected would later be called with a
    // freed record.
    if (menu->window) g_signal_handler_disconnect(menu->window->gtk_window, menu->window_gone_handler);
    if (menu->owns_delegate) delete menu->delegate;
    delete menu;
}

void on_hide(GtkWidget* widget, gpointer data) {
    auto* menu = static_cast<popup*>(data);
    if (menu->window) {
        menu->window->menu_open = false;
        menu->window->popup_closed = true;
    }
    // The menu's window may be gone by the time the task runs (a detached
    // menu goes with its attach widget), so the task holds a reference.
    GtkWidget* toplevel = gtk_api.gtk_widget_get_toplevel(widget);
    g_object_ref(toplevel);
    // GTK hides a menu before it activates the chosen item, so destroying it at once would lose
    // the choice.
    px_run_on_main_thread(
        [toplevel] {
            gtk_api.gtk_widget_destroy(toplevel);
            g_object_unref(toplevel);
        },
        0);
}

// Reads the position from the popup's record, because GTK may ask again after show_popup has
// returned.
void place_menu(GtkMenu*, gint* x, gint* y, gboolean* push_in, gpointer data) {
    auto* at = static_cast<popup_position*>(data);
    *x = at->x;
    *y = at->y;
    *push_in = FALSE;
}

void show_popup(px_window_t* window, std::vector<px_menu_entry> tree, px_menu_delegate* delegate, double x,
                double y) {
    // Any delegate but the application's passes to the popup, even when no menu can be shown. A
    // null one may count as owned too; deleting it does nothing.
    bool const owns_delegate = delegate != px_get_menu_delegate();
    if (!window) {
        if (owns_delegate) delete delegate;
        return;  // the tree goes with this call
    }
    auto* menu_state = new popup{std::move(tree), {x, y}, {}, delegate, owns_delegate, window, nullptr, {}};
    window->menu_open = true;
    GtkWidget* menu = gtk_api.gtk_menu_new();
    menu_state->menu = menu;
    // Attaching takes over the new menu's floating reference and ties the menu to the window's
    // life.
    gtk_api.gtk_menu_attach_to_widget(reinterpret_cast<GtkMenu*>(menu), static_cast<GtkWidget*>(window->gtk_window),
                                      nullptr);
    std::vector<px_menu_item*> items;
    fill_menu(menu, menu_state->tree, window, &menu_state->point, 0, delegate, &menu_state->items, &items);
    // For a GtkMenu this shows the items but not the menu itself, which opens further down.
    gtk_api.gtk_widget_show_all(menu);
    menu_state->window_gone_handler = g_signal_connect_data(window->gtk_window, "destroy", G_CALLBACK(on_window_gone),
                                                            menu_state, nullptr, GConnectFlags(0));
    // From here on the menu owns the record, and free_popup releases it.
    g_object_set_data_full(G_OBJECT(menu), "px-popup", menu_state, free_popup);
    connect_open_menu_keys(menu, window);
    if (delegate) {
        px_set_menu_refreshing(true);
        px_update_menu_items(delegate, items, nullptr);
        px_set_menu_refreshing(false);
    }
    if (gtk_api.gtk_menu_popup_at_rect) {
        // The menu's top left corner meets the bottom right corner of this 1 by 1 rectangle: a
        // point at (102, 40) puts it at (103, 41). Fractions are cut off.
        GdkRectangle const anchor{static_cast<int>(x), static_cast<int>(y), 1, 1};
        gtk_api.gtk_menu_popup_at_rect(reinterpret_cast<GtkMenu*>(menu),
                                       gtk_api.gtk_widget_get_window(static_cast<GtkWidget*>(window->drawing_area)),
                                       &anchor, GDK_GRAVITY_SOUTH_EAST, GDK_GRAVITY_NORTH_WEST, nullptr);
    } else {
        // The older call wants screen coordinates: with the window's origin at (200, 100), the
        // point (12, 22) becomes (212, 122).
        vec2 const origin = px_get_window_origin(window);
        menu_state->screen_position = {static_cast<int>(x + origin.x), static_cast<int>(y + origin.y)};
        gtk_api.gtk_menu_popup(reinterpret_cast<GtkMenu*>(menu), nullptr, nullptr, place_menu,
                               &menu_state->screen_position, 0,
                               gtk_api.gtk_get_current_event_time());
    }
    g_signal_connect_data(menu, "hide", G_CALLBACK(on_hide), menu_state, nullptr, GConnectFlags(0));
}

}  // namespace

void px_popup_menu(px_window_t* window, std::vector<px_menu_entry> tree, double x, double y) {
    show_popup(window, std::move(tree), px_get_menu_delegate(), x + 2, y + 2);
}

void px_popup_menu_with_delegate(px_window_t* window, std::vector<px_menu_entry> tree, px_menu_delegate* delegate,
                                 double x, double y) {
    show_popup(window, std::move(tree), delegate, x + 2, y + 2);
}

void px_popup_menu_at(px_window_t* window, std::vector<px_menu_entry> tree, double x, double y) {
    show_popup(window, std::move(tree), px_get_menu_delegate(), x, y);
}

void px_popup_menu_at_with_delegate(px_window_t* window, std::vector<px_menu_entry> tree,
                                    px_menu_delegate* delegate, double x, double y) {
    show_popup(window, std::move(tree), delegate, x, y);
}
