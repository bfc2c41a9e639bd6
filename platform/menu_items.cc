/*
 * Builds GTK menus from entry trees and keeps them in step with their delegate. fill_menu creates
 * the widgets together with records, and px_update_menu_items later walks those records to ask the
 * delegate for each command's state and put it on the widgets. An activation travels the other
 * way, from the GTK signal through the record to the delegate's command. Signal handlers and lists
 * hold plain pointers to the records, so the store must outlive both. The refreshing flag is
 * shared by all menus, and the caller of an update pass has to set and clear it.
 */
#include "platform/menu_items.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include "platform/gtk_tables.inc"
#include "platform/key_translation.h"
#include "platform/main_loop.h"
#include "platform/menu_visibility.h"
#include "platform/mnemonic_caption.h"
#include "platform/interfaces/key_codes.h"
#include "platform/shortcut_label.h"
#include "ui/keys/key_chord_display_text.h"

namespace {

bool refreshing = false;
px_menu_delegate* application_delegate = nullptr;

GtkMenuShell* shell_of(GtkWidget* menu) { return reinterpret_cast<GtkMenuShell*>(menu); }
GtkMenuItem* menu_item_of(GtkWidget* item) { return reinterpret_cast<GtkMenuItem*>(item); }

// The record is not read again once the command has run. The update pass and the deferred
// callbacks are started here because a menu activation does not come through px_deliver_event.
void on_activate(GtkMenuItem*, gpointer data) {
    auto* record = static_cast<px_menu_item*>(data);
    // Without a delegate (none set yet) a menu has nothing to run.
    if (refreshing || !record->delegate) return;
    record->delegate->run_menu_command(record->command, record->window, record->context, false, true);
    schedule_idle_update();
    drain_deferred_callbacks();
}

// Accelerators show the shortcut and reach global menus, but keys run
// commands only through the key bindings, whose contexts decide. GTK's own
// handler runs last and would answer true: the emission stops here.
gboolean never_by_accelerator(GtkWidget* widget, guint, gpointer) {
    g_signal_stop_emission_by_name(widget, "can-activate-accel");
    return FALSE;
}

// The reverse of modifiers_from_gdk_state for its five bits; pointer button bits have no place in
// an accelerator and drop out.
unsigned gdk_modifiers_of(uint32_t modifiers) {
    unsigned mask = 0;
    if (modifiers & key_modifier::shift) mask |= GDK_SHIFT_MASK;
    if (modifiers & key_modifier::ctrl) mask |= GDK_CONTROL_MASK;
    if (modifiers & key_modifier::alt) mask |= GDK_MOD1_MASK;
    if (modifiers & key_modifier::super) mask |= GDK_MOD4_MASK;
    if (modifiers & key_modifier::altgr) mask |= GDK_MOD5_MASK;
    return mask;
}

// The underscore is GTK's mark for a mnemonic letter. The result is returned as a string of its
// own because `out` ends with this call.
std::string mnemonic_form(substring caption, std::optional<std::string> const& mnemonic) {
    string_buffer out;
    std::string const text = caption.str();
    return px_mnemonic_caption(text.c_str(), mnemonic ? mnemonic->c_str() : nullptr, '_', &out).str();
}

}  // namespace

void px_set_menu_delegate(px_menu_delegate* delegate) { application_delegate = delegate; }
px_menu_delegate* px_get_menu_delegate() { return application_delegate; }
void px_on_key_binding_command(substring) {}

bool px_menu_refreshing() { return refreshing; }
void px_set_menu_refreshing(bool on) { refreshing = on; }

void fill_menu(GtkWidget* menu, std::vector<px_menu_entry> const& entries, px_window_t* window,
               px_popup_point const* context, int depth, px_menu_delegate* delegate, px_menu_item_store* store,
               std::vector<px_menu_item*>* list) {
    for (px_menu_entry const& entry : entries) {
        bool const separator = entry.caption == "-";
        GtkWidget* item = nullptr;
        if (separator) {
            item = gtk_api.gtk_separator_menu_item_new();
        } else {
            item = entry.check_box ? gtk_api.gtk_check_menu_item_new() : gtk_api.gtk_menu_item_new();
            // The label goes in before use_underline is set: GTK would otherwise create a label of
            // its own in the childless item, and a menu item holds only one child.
            GtkWidget* label = px_shortcut_label_new(mnemonic_form(entry.caption, entry.mnemonic).c_str());
            gtk_api.gtk_container_add(reinterpret_cast<GtkContainer*>(item), label);
            gtk_api.gtk_menu_item_set_use_underline(menu_item_of(item), TRUE);
        }
        gtk_api.gtk_menu_shell_append(shell_of(menu), item);
        // An entry that only opens a submenu gets no record, so the update pass never touches it.
        if (separator || !entry.command.empty()) {
            // A deque keeps the addresses of its elements when it grows at the end, which the
            // pointers in `list` and in the signal data rely on. The two zeros say that no
            // accelerator is installed yet.
            store->push_back({item, window, entry.caption, entry.command, entry.mnemonic, context, depth,
                              entry.check_box, 0, 0, delegate});
            px_menu_item* record = &store->back();
            list->push_back(record);
            if (!separator) {
                g_signal_connect_data(item, "activate", G_CALLBACK(on_activate), record, nullptr, GConnectFlags(0));
                g_signal_connect_data(item, "can-activate-accel", G_CALLBACK(never_by_accelerator), nullptr, nullptr,
                                      GConnectFlags(0));
            }
        }
        // The children's records follow their parent's in the list, one level deeper, which is the
        // order plan_menu_visibility works on.
        if (!separator && !entry.children.empty()) {
            GtkWidget* submenu = gtk_api.gtk_menu_new();
            gtk_api.gtk_menu_item_set_submenu(menu_item_of(item), submenu);
            fill_menu(submenu, entry.children, window, context, depth + 1, delegate, store, list);
        }
    }
}

// Refreshes the items one by one and settles visibility afterwards, since whether a separator
// shows depends on its neighbours. The delegate passed in is the one asked, not the one in the
// record, and it must not be null if any item has a command.
void px_update_menu_items(px_menu_delegate* delegate, std::vector<px_menu_item*> const& items, GtkAccelGroup* group) {
    std::vector<menu_visibility_item> plan_input;
    plan_input.reserve(items.size());
    string_buffer scratch;
    for (px_menu_item* record : items) {
        GtkWidget* item = record->item;
        bool const separator = record->caption == "-";
        px_menu_item_state state;
        state.caption = record->caption;
        if (!separator && !record->command.empty()) {
            // One buffer serves all items. The caption may point into it, so the label has to be
            // built before the next item empties it.
            scratch.resize(0);
            delegate->update_menu_item(record->command, record->window, record->context, &state, &scratch);
            gtk_api.gtk_widget_set_sensitive(item, state.enabled);
            std::string const label = mnemonic_form(state.caption, record->mnemonic);
            char const* current = gtk_api.gtk_menu_item_get_label(menu_item_of(item));
            // Texts are set only when they differ, so a pass without changes leaves the labels
            // alone.
            if (!current || label != current) gtk_api.gtk_menu_item_set_label(menu_item_of(item), label.c_str());
            GtkWidget* child = gtk_api.gtk_bin_get_child(reinterpret_cast<GtkBin*>(item));
            if (px_is_shortcut_label(child)) {
                if (state.key_bindings.empty()) {
                    px_shortcut_label_set_shortcut(child, nullptr);
                } else {
                    string_buffer text;
                    std::string const shortcut =
                        key_chord_display_text(state.key_bindings.data(), state.key_bindings.size(), &text).str();
                    char const* now = px_shortcut_label_get_shortcut(child);
                    if (!now || shortcut != now) px_shortcut_label_set_shortcut(child, shortcut.c_str());
                }
            }
        }
        // One entry per record, separators included, so that shown[i] below belongs to items[i].
        plan_input.push_back({gtk_api.gtk_widget_get_parent(item), record->depth, separator, state.visible});
        // GTK emits "activate" when this changes the check mark; on_activate ignores it only while
        // the refreshing flag is set, otherwise the command would run.
        if (record->check_box)
            gtk_api.gtk_check_menu_item_set_active(reinterpret_cast<GtkCheckMenuItem*>(item), state.checked);
        unsigned key = 0, modifiers = 0;
        // Only a single chord can be an accelerator: Ctrl+S becomes keyval 0x73 with
        // GDK_CONTROL_MASK. With no chord or several, both values stay 0 and an accelerator
        // installed earlier is taken off below.
        if (state.key_bindings.size() == 1) {
            key = key_code_to_keyval(state.key_bindings[0].key);
            modifiers = gdk_modifiers_of(state.key_bindings[0].modifiers);
        }
        // The record remembers what is installed, because GTK removes an accelerator only by the
        // same key and modifiers it was added with. Without a group the record stays as it is.
        if (group && (key != record->accel_key || modifiers != record->accel_modifiers)) {
            if (record->accel_key != 0)
                gtk_api.gtk_widget_remove_accelerator(item, group, record->accel_key,
                                                      static_cast<GdkModifierType>(record->accel_modifiers));
            if (key != 0)
                gtk_api.gtk_widget_add_accelerator(item, "activate", group, key, static_cast<GdkModifierType>(modifiers),
                                                   GTK_ACCEL_VISIBLE);
            record->accel_key = key;
            record->accel_modifiers = modifiers;
        }
    }
    std::vector<bool> const shown = plan_menu_visibility(plan_input);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (shown[i])
            gtk_api.gtk_widget_show(items[i]->item);
        else
            gtk_api.gtk_widget_hide(items[i]->item);
    }
}
