/*
 * Runs both ends of drag and drop for a window's drawing area. As a source it keeps the one drag
 * of this process in a static record, serves the payload's data when asked and clears the record
 * at the end. As a target it answers motions, mostly from the window's handler, requests the data
 * on a drop and finishes the drag when the data arrives. Files skip the handler's drop method and
 * become drop_files events. A drag within the program passes through both ends, its data going
 * through GTK's selection.
 */
#include "platform/drag_drop/native_drag.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/drag_drop/drag_action.h"
#include "platform/drag_drop/drag_image.h"
#include "platform/drag_drop/incoming_drag_data.h"
#include "platform/drag_drop/offered_targets.h"
#include "platform/gtk_tables.inc"
#include "platform/interfaces/drag_drop_data.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "platform/interfaces/window.h"
#include "platform/key_translation.h"
#include "platform/main_loop.h"
#include "platform/native_window.h"
#include "platform/px_init.h"
#include "platform/px_window_record.h"

namespace {

// The drag this process started.
struct source_drag {
    // The image reads the payload through a plain pointer, so the image has to go first, as it
    // does in end_process_drag.
    std::unique_ptr<px_drag_drop_data> payload;
    GdkDragContext* context = nullptr;
    std::unique_ptr<drag_image> image;
    // The delete signal does not name a type, so the last one asked for is kept for it.
    std::string last_requested_type;
};

source_drag& current_drag() {
    static source_drag drag;
    return drag;
}

// The last status answered during a motion, which the KDE desktop's
// repeated motions without a time get again.
struct remembered_status {
    bool given = false;
    GdkDragAction action = GdkDragAction(0);
};

remembered_status& last_status() {
    static remembered_status status;
    return status;
}

// Undoes the shift in drag_context_actions: copy and move together, 3, become GDK's 6.
GdkDragAction gdk_action_of(int action) { return GdkDragAction(action << 1); }

// Reads the keyboard's present state, because the drag signals carry no modifiers.
bool control_held(GtkWidget* widget) {
    GdkKeymap* keymap = gdk_api.gdk_keymap_get_for_display(gtk_api.gtk_widget_get_display(widget));
    return modifiers_from_gdk_state(gdk_api.gdk_keymap_get_modifier_state(keymap)) & key_modifier::ctrl;
}

void end_process_drag() {
    source_drag& drag = current_drag();
    // Makes a repeated call do nothing: on_drag_end gets here twice, and px_window_start_drag
    // calls this before a first drag too.
    if (!drag.payload) return;
    drag.last_requested_type.clear();
    drag.image.reset();
    drag.payload.reset();
    drag.context = nullptr;
}

void on_drag_begin(GtkWidget*, GdkDragContext* context, gpointer data) {
    static_cast<px_window_t*>(data)->drag_context = context;
}

void on_drag_end(GtkWidget*, GdkDragContext*, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    px_end_drag_state(window);
    end_process_drag();
    // A destruction put off until the drag's end is carried out now, after the drag's state has
    // been cleared.
    if (window->destroy_after_drag) {
        window->destroy_after_drag = false;
        px_window_destroy(window);
    }
}

void on_drag_data_get(GtkWidget*, GdkDragContext*, GtkSelectionData* selection, guint info, guint, gpointer) {
    source_drag& drag = current_drag();
    if (!drag.payload) return;
    std::vector<substring> const types = drag.payload->targets();
    substring const type = requested_type(types, static_cast<int>(info));
    if (type.empty()) return;
    drag.last_requested_type = type.str();
    std::string text;
    if (drag.payload->get_text(type, &text)) {
        gtk_api.gtk_selection_data_set_text(selection, text.data(), static_cast<gint>(text.size()));
        return;
    }
    uint64_t value = 0;
    if (!drag.payload->get_data(type, &value)) return;
    // The value goes out as its 8 bytes in memory order with format 8, the form
    // incoming_drag_data::get_data accepts.
    guchar bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    gtk_api.gtk_selection_data_set(selection, gdk_api.gdk_atom_intern(drag.last_requested_type.c_str(), FALSE), 8,
                                   bytes, sizeof bytes);
}

void on_drag_data_delete(GtkWidget*, GdkDragContext*, gpointer) {
    source_drag& drag = current_drag();
    if (drag.payload) drag.payload->delete_data(drag.last_requested_type);
}

// Answers with copy or move and remembers the status given, or none.
gboolean answer_motion(GtkWidget* widget, GdkDragContext* context, drag_answer const& answer, guint time) {
    int const action = answer.action ? choose_drag_action(answer.action, control_held(widget)) : 0;
    // A refusal is remembered as well, with action 0, and is repeated to KDE like an acceptance.
    last_status() = {true, gdk_action_of(action)};
    if (!action) return FALSE;
    gdk_api.gdk_drag_status(context, gdk_action_of(action), time);
    return TRUE;
}

gboolean on_drag_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    std::vector<substring> const types = drag_context_targets(context);
    remembered_status& status = last_status();
    // Files are accepted as a copy without asking the handler, since deliver_files takes them.
    if (offers_uri_list(types)) {
        status = {true, GDK_ACTION_COPY};
        gdk_api.gdk_drag_status(context, GDK_ACTION_COPY, time);
        return TRUE;
    }
    // Under KDE a motion with time 0 counts as a repeat: it gets the remembered status and does
    // not reach the handler.
    if (px_is_kde_session() && time == 0) {
        if (!status.given) return FALSE;
        gdk_api.gdk_drag_status(context, status.action, time);
        return TRUE;
    }
    if (!window->handler) return FALSE;
    drag_answer const answer = window->handler->drag_motion(types, drag_context_actions(context), x, y);
    return answer_motion(widget, context, answer, time);
}

void on_drag_leave(GtkWidget*, GdkDragContext*, guint time, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    // Under KDE a leave with time 0 is not passed on, so the handler does not see the drag as
    // gone.
    if (px_is_kde_session() && time == 0) return;
    if (window->handler) window->handler->drag_leave();
}

gboolean on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    std::vector<substring> const types = drag_context_targets(context);
    for (substring const& type : types) {
        // A prefix match, so a target with parameters after the name counts as well.
        if (!type.begins_with("text/uri-list")) continue;
        // Only asks for the data; on_drag_data_received does the rest when it arrives.
        gtk_api.gtk_drag_get_data(widget, context, gdk_api.gdk_atom_intern(type.str().c_str(), FALSE), time);
        return TRUE;
    }
    if (!window->handler) return FALSE;
    // Asks again at the drop point, because the answer's type decides which data to request.
    drag_answer const answer = window->handler->drag_motion(types, drag_context_actions(context), x, y);
    if (answer.type.empty()) return FALSE;
    int const action = choose_drag_action(answer.action, control_held(widget));
    if (action) gdk_api.gdk_drag_status(context, gdk_action_of(action), time);
    gtk_api.gtk_drag_get_data(widget, context, gdk_api.gdk_atom_intern(answer.type.str().c_str(), FALSE), time);
    return TRUE;
}

void deliver_files(px_window_t* window, gchar** uris, double x, double y) {
    // Counts URIs and not events: one URI gives 0, two or more give 1.
    uint8_t const several = uris[0] && uris[1] ? 1 : 0;
    for (gchar** uri = uris; *uri; ++uri) {
        GFile* file = gio_api.g_file_new_for_uri(*uri);
        char* path = gio_api.g_file_get_path(file);
        g_object_unref(file);
        // A URI with no local path gives null here and no event.
        if (!path) continue;
        input_event event{};
        event.kind = input_event_kind::drop_files;
        event.window = window;
        event.data.drop_files = {x, y, several, path};
        // The event borrows the path, which is freed as soon as this returns.
        px_deliver_event(window, event);
        g_free(path);
    }
}

void on_drag_data_received(GtkWidget* widget, GdkDragContext* context, gint x, gint y, GtkSelectionData* selection,
                           guint, guint time, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    // A negative length means that the transfer failed. The drag is still finished, without
    // success, so that the source is told.
    if (gtk_api.gtk_selection_data_get_length(selection) < 0 || gtk_api.gtk_selection_data_get_format(selection) != 8) {
        if (window->handler) window->handler->drag_leave();
        gtk_api.gtk_drag_finish(context, FALSE, FALSE, time);
        return;
    }
    if (gchar** uris = gtk_api.gtk_selection_data_get_uris(selection)) {
        deliver_files(window, uris, x, y);
        g_strfreev(uris);
        // A file drop is a copy: asking the source to delete would have a
        // file manager remove the files.
        gtk_api.gtk_drag_finish(context, TRUE, FALSE, time);
        return;
    }
    int accepted = 0;
    if (window->handler) {
        incoming_drag_data const payload(context, selection);
        accepted = window->handler->drop(payload, x, y);
    }
    int const action = choose_drag_action(accepted, control_held(widget));
    // Success needs an action left after the Control test; the delete flag goes with move only and
    // makes GTK emit drag-data-delete at the source.
    gtk_api.gtk_drag_finish(context, action != 0, action == px_drag_move, time);
}

void connect(void* instance, char const* signal, GCallback callback, px_window_t* window) {
    g_signal_connect_data(instance, signal, callback, window, nullptr, GConnectFlags(0));
}

}  // namespace

bool px_window_start_drag(px_window_t* window, px_drag_drop_data* payload) {
    // Takes ownership at once, so the payload is deleted on the early return too.
    std::unique_ptr<px_drag_drop_data> owned(payload);
    if (!window || !payload || !window->drawing_area) return false;
    int const actions = payload->actions();
    GtkTargetList* list = gtk_api.gtk_target_list_new(nullptr, 0);
    for (offered_target const& target : offered_targets(payload->targets()))
        gtk_api.gtk_target_list_add(list, gdk_api.gdk_atom_intern(target.name.c_str(), FALSE), 0,
                                    static_cast<guint>(target.info));
    // Ends an earlier drag first, since there is one record for the whole process.
    px_end_drag_state(window);
    source_drag& drag = current_drag();
    // Stored before GTK starts the drag, so the signal handlers find the payload.
    drag.payload = std::move(owned);
    drag.context = gtk_api.gtk_drag_begin(static_cast<GtkWidget*>(window->drawing_area), list,
                                          gdk_action_of(actions), 1, nullptr);
    gtk_api.gtk_target_list_unref(list);
    if (drag.context) return true;
    end_process_drag();
    return false;
}

void px_set_drag_image_visible(bool visible) {
    source_drag& drag = current_drag();
    if (!drag.payload || !drag.context) return;
    // The icon is made at the first request, to show or to hide, and needs the context of a drag
    // that has begun.
    if (!drag.image) drag.image = std::make_unique<drag_image>(drag.context, drag.payload.get());
    drag.image->show(visible);
}

void px_end_drag_state(px_window_t* window) {
    if (window && window->drag_context) {
        // Cleared before the handler is called, so a nested call does not report the leave twice.
        window->drag_context = nullptr;
        if (window->handler) window->handler->drag_leave();
    }
    // Runs for a null window too, and ends the process's drag whichever window began it.
    end_process_drag();
}

void connect_window_drag_drop(px_window_t* window) {
    auto* area = static_cast<GtkWidget*>(window->drawing_area);
    // With no defaults and no target list GTK decides nothing itself: our handlers give the
    // status, request the data and finish the drag.
    gtk_api.gtk_drag_dest_set(area, GtkDestDefaults(0), nullptr, 0, GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE));
    // The area is source and target at once. The window goes along as a plain pointer, so it must
    // outlive these connections.
    connect(area, "drag-begin", G_CALLBACK(on_drag_begin), window);
    connect(area, "drag-end", G_CALLBACK(on_drag_end), window);
    connect(area, "drag-data-get", G_CALLBACK(on_drag_data_get), window);
    connect(area, "drag-data-delete", G_CALLBACK(on_drag_data_delete), window);
    connect(area, "drag-motion", G_CALLBACK(on_drag_motion), window);
    connect(area, "drag-leave", G_CALLBACK(on_drag_leave), window);
    connect(area, "drag-drop", G_CALLBACK(on_drag_drop), window);
    connect(area, "drag-data-received", G_CALLBACK(on_drag_data_received), window);
}
