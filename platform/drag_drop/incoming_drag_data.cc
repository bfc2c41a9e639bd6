/*
 * Reads GTK's drag context and selection data in the terms of a drag payload: target names, action
 * bits, text or one 64-bit value. The free functions need the context alone, so they also serve a
 * drag that is still moving, before a selection has arrived.
 */
#include "platform/drag_drop/incoming_drag_data.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <cstring>

#include "platform/gtk_tables.inc"

std::vector<substring> drag_context_targets(GdkDragContext* context) {
    std::vector<substring> result;
    for (GList* item = gdk_api.gdk_drag_context_list_targets(context); item; item = item->next) {
        gchar* name = gdk_api.gdk_atom_name(static_cast<GdkAtom>(item->data));
        if (!name) continue;
        // The interned copy outlives the g_free below, so the substring stays valid.
        result.emplace_back(g_intern_string(name));
        g_free(name);
    }
    return result;
}

int drag_context_actions(GdkDragContext* context) {
    // GDK_ACTION_COPY is 2 and GDK_ACTION_MOVE is 4, so the shift gives 1 and 2; the mask drops
    // link, ask and private.
    return (static_cast<int>(gdk_api.gdk_drag_context_get_actions(context)) >> 1) & (px_drag_copy | px_drag_move);
}

std::vector<substring> incoming_drag_data::targets() const { return drag_context_targets(context); }

int incoming_drag_data::actions() const { return drag_context_actions(context); }

bool incoming_drag_data::get_text(substring, std::string* text) const {
    guchar* got = gtk_api.gtk_selection_data_get_text(selection);
    if (!got) return false;
    // Appends, so text already in the string stays.
    text->append(reinterpret_cast<char const*>(got));
    g_free(got);
    return true;
}

bool incoming_drag_data::get_data(substring type, uint64_t* value) const {
    // Only a value of 8 bytes under the asked type is taken; otherwise the result is false and the
    // value is left alone.
    if (gtk_api.gtk_selection_data_get_length(selection) != sizeof(uint64_t)) return false;
    gchar* name = gdk_api.gdk_atom_name(gtk_api.gtk_selection_data_get_data_type(selection));
    bool const same = name && substring(name) == type;
    g_free(name);
    if (!same) return false;
    std::memcpy(value, gtk_api.gtk_selection_data_get_data(selection), sizeof(uint64_t));
    return true;
}
