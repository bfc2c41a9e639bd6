/*
 * Fills, refreshes and hides the menu bar of each window. One menu tree is kept for the process,
 * and each bar is built from it when the window is created or the tree is replaced. The item
 * records belong to one shared store while each window lists pointers to its own, so a replacement
 * has to clear those lists before the old store goes. Button presses and the key handling refresh
 * the items before GTK opens a menu. In auto-hide mode the bar goes away again when its menus
 * close.
 */
#include "platform/window_menu_bar.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <memory>
#include <utility>

#include "platform/global_settings.h"
#include "platform/gtk_tables.inc"
#include "platform/interfaces/key_codes.h"
#include "platform/key_translation.h"
#include "platform/menu_items.h"
#include "platform/mnemonic_caption.h"
#include "platform/px_init.h"
#include "platform/px_window_list.h"
#include "platform/px_window_record.h"
#include "platform/window_input.h"

namespace {

// Kept after the bars are built, so that windows created later can be filled from it.
std::vector<px_menu_entry> application_menu;
// The records of every window's menu bar, replaced with the menu.
std::unique_ptr<px_menu_item_store> application_items = std::make_unique<px_menu_item_store>();

GtkWidget* menu_bar_of(px_window_t* window) { return static_cast<GtkWidget*>(window->menu_bar); }

// The accelerator group is made at the first press and before the refresh, which hands it to the
// items. FALSE then lets GTK open the menu with items that are up to date.
gboolean on_menu_bar_press(GtkWidget*, GdkEventButton*, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    if (!window->accel_group) {
        window->accel_group = gtk_api.gtk_accel_group_new();
        gtk_api.gtk_window_add_accel_group(static_cast<GtkWindow*>(window->gtk_window),
                                           static_cast<GtkAccelGroup*>(window->accel_group));
    }
    refresh_menu_items(window);
    return FALSE;
}

// Runs when the bar's menus have closed, by a choice or by dismissal; a bar that is not in
// auto-hide mode stays.
void on_menu_bar_deactivate(GtkMenuShell*, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    if (!window->menu_hidden) return;
    gtk_api.gtk_widget_hide(menu_bar_of(window));
    window->menu_revealed = false;
}

// on_focus reads this flag to leave focus changes to the menus while one is open.
void on_top_menu_activate(GtkMenuItem*, gpointer data) { static_cast<px_window_t*>(data)->menu_open = true; }
void on_top_menu_deselect(GtkMenuItem*, gpointer data) { static_cast<px_window_t*>(data)->menu_open = false; }

// Keys inside an open menu go on to GTK; Alt closes a revealed menu bar.
gboolean on_open_menu_key(GtkWidget*, GdkEventKey* gdk_event, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    translated_key const translated = translate_key_event(gdk_event);
    key_event_fields const& key = translated.event.data.key;
    // Keys go to the open menu and not to the window's own handler, so the held modifiers have to
    // be followed here as well.
    update_modifier_state(key);
    if (key.pressed && key.key == key_codes::alt && window->menu_hidden && px_reveal_menu() &&
        gtk_api.gtk_widget_is_visible(menu_bar_of(window))) {
        window->menu_revealed = false;
        gtk_api.gtk_widget_hide(menu_bar_of(window));
    }
    return FALSE;
}

void connect(void* instance, char const* signal, GCallback callback, px_window_t* window) {
    g_signal_connect_data(instance, signal, callback, window, nullptr, GConnectFlags(0));
}

// Appends to the bar and passes the window's record list on to be filled, so both must be empty
// before a rebuild.
void fill_menu_bar(px_window_t* window) {
    for (px_menu_entry const& entry : application_menu) {
        string_buffer caption;
        // The caption marks its mnemonic with an underscore, which GTK takes literally until
        // use_underline is set below. The temporary string lives to the end of this statement, and
        // GTK copies the label.
        GtkWidget* item = gtk_api.gtk_menu_item_new_with_label(
            px_mnemonic_caption(entry.caption.c_str(), entry.mnemonic ? entry.mnemonic->c_str() : nullptr, '_',
                                &caption)
                .str()
                .c_str());
        gtk_api.gtk_menu_item_set_use_underline(reinterpret_cast<GtkMenuItem*>(item), TRUE);
        GtkWidget* menu = gtk_api.gtk_menu_new();
        connect(item, "activate", G_CALLBACK(on_top_menu_activate), window);
        connect(item, "deselect", G_CALLBACK(on_top_menu_deselect), window);
        connect_open_menu_keys(menu, window);
        // The shared store keeps the records; the window's list receives pointers to them.
        fill_menu(menu, entry.children, window, nullptr, 0, px_get_menu_delegate(), application_items.get(),
                  &window->menu_items);
        gtk_api.gtk_menu_item_set_submenu(reinterpret_cast<GtkMenuItem*>(item), menu);
        gtk_api.gtk_menu_shell_append(reinterpret_cast<GtkMenuShell*>(menu_bar_of(window)), item);
    }
}

// Needs the old menu widgets, so it must run before they are removed from the bar. Records without
// a key have nothing to remove, and zeroing the key keeps a second pass from removing it twice.
// The next button press on the bar makes a new group.
void forget_accelerators(px_window_t* window) {
    if (!window->accel_group) return;
    auto* group = static_cast<GtkAccelGroup*>(window->accel_group);
    for (px_menu_item* record : window->menu_items) {
        if (record->accel_key == 0) continue;
        gtk_api.gtk_widget_remove_accelerator(record->item, group, record->accel_key,
                                              static_cast<GdkModifierType>(record->accel_modifiers));
        record->accel_key = 0;
        record->accel_modifiers = 0;
    }
    gtk_api.gtk_window_remove_accel_group(static_cast<GtkWindow*>(window->gtk_window), group);
    g_object_unref(group);
    window->accel_group = nullptr;
}

}  // namespace

void connect_open_menu_keys(GtkWidget* menu, px_window_t* window) {
    connect(menu, "key-press-event", G_CALLBACK(on_open_menu_key), window);
    connect(menu, "key-release-event", G_CALLBACK(on_open_menu_key), window);
}

// Needs the window's box. The bar is left unshown, so showing it is up to the caller.
void create_menu_bar(px_window_t* window) {
    GtkWidget* menu_bar = gtk_api.gtk_menu_bar_new();
    window->menu_bar = menu_bar;
    gtk_api.gtk_box_pack_start(static_cast<GtkBox*>(window->box), menu_bar, FALSE, FALSE, 0);
    connect(menu_bar, "button-press-event", G_CALLBACK(on_menu_bar_press), window);
    connect(menu_bar, "deactivate", G_CALLBACK(on_menu_bar_deactivate), window);
    fill_menu_bar(window);
}

void px_set_main_menu(std::vector<px_menu_entry> tree) {
    application_menu = std::move(tree);
    // The old records stay alive until this function returns, because windows not yet reached in
    // the loop still point to them.
    auto previous = std::move(application_items);
    application_items = std::make_unique<px_menu_item_store>();
    for (px_window_list::walker walker(px_windows()); !walker.at_end(); walker.next()) {
        px_window_t* window = walker.current();
        if (!window->menu_bar) continue;
        forget_accelerators(window);
        // These pointers lead into the old store and must be gone before it is destroyed.
        window->menu_items.clear();
        // GTK returns a fresh list, so removing children does not disturb the walk; freeing it
        // afterwards frees the list cells only.
        GList* children = gtk_api.gtk_container_get_children(static_cast<GtkContainer*>(window->menu_bar));
        for (GList* child = children; child; child = child->next)
            gtk_api.gtk_container_remove(static_cast<GtkContainer*>(window->menu_bar),
                                         static_cast<GtkWidget*>(child->data));
        g_list_free(children);
        fill_menu_bar(window);
        gtk_api.gtk_widget_show_all(menu_bar_of(window));
        // gtk_widget_show_all has just shown the bar itself along with the new items, which an
        // auto-hidden bar must not keep.
        hide_menu_bar_when_auto_hidden(window);
        // A menu attached to the window and never shown.
        GtkWidget* spare = gtk_api.gtk_menu_new();
        gtk_api.gtk_menu_shell_append(reinterpret_cast<GtkMenuShell*>(spare), gtk_api.gtk_menu_item_new_with_label("tmp"));
        gtk_api.gtk_widget_show_all(spare);
        gtk_api.gtk_menu_attach_to_widget(reinterpret_cast<GtkMenu*>(spare), static_cast<GtkWidget*>(window->gtk_window),
                                          nullptr);
    }
}

void refresh_menu_items(px_window_t* window) {
    px_menu_delegate* delegate = px_get_menu_delegate();
    if (!window || !delegate || window->menu_items.empty()) return;
    px_set_menu_refreshing(true);
    // The accelerator group is null until the first button press on the bar, and again after the
    // menu has been replaced.
    px_update_menu_items(delegate, window->menu_items, static_cast<GtkAccelGroup*>(window->accel_group));
    px_set_menu_refreshing(false);
}

// Leaves menu_hidden set, so the bar hides again on deactivation. The items are refreshed before
// anything becomes visible.
void reveal_menu_bar(px_window_t* window) {
    if (!window || !window->menu_bar) return;
    refresh_menu_items(window);
    gtk_api.gtk_widget_show(menu_bar_of(window));
    // FALSE selects the first menu even if it is insensitive, where TRUE would look for one that
    // can be chosen.
    gtk_api.gtk_menu_shell_select_first(reinterpret_cast<GtkMenuShell*>(menu_bar_of(window)), FALSE);
}

void hide_menu_bar_when_auto_hidden(px_window_t* window) {
    if (window && window->menu_bar && window->menu_hidden) gtk_api.gtk_widget_hide(menu_bar_of(window));
}

void px_window_set_menu_hidden(px_window_t* window, bool hidden) {
    // Asking for the mode already in force does nothing, so a bar that Alt has revealed is not
    // hidden by a repeated request.
    if (!window || !window->menu_bar || window->menu_hidden == hidden) return;
    window->menu_hidden = hidden;
    if (hidden)
        gtk_api.gtk_widget_hide(menu_bar_of(window));
    else
        gtk_api.gtk_widget_show(menu_bar_of(window));
}

// Tells the mode, not what is on screen: it stays true while the bar is revealed.
bool px_window_is_menu_hidden(px_window_t* window) { return window && window->menu_hidden; }

int px_window_get_menu_bar_height(px_window_t* window) {
    if (!window || !window->menu_bar) return 0;
    return gtk_api.gtk_widget_get_allocated_height(menu_bar_of(window));
}
