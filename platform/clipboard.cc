#include "platform/clipboard.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <utility>

#include "platform/gtk_tables.inc"
#include "platform/interfaces/input_client.h"
#include "platform/px_window_record.h"

namespace {

// What the last clipboard write with extra data left for reads of the same
// text.
struct extra_record {
    std::string text;
    std::string key;
    std::string data;
};

extra_record& stored_extra() {
    static extra_record record;
    return record;
}

// Owned by GTK while the data is on the clipboard.
struct write_record {
    std::string text;
    GdkAtom mime_type = nullptr;  // null when none was given
};

struct read_request {
    px_clipboard_callback callback;
    void* user_data;
    bool wants_extra;
};

clipboard_backend* backend = nullptr;
px_selection_callback* primary_owner = nullptr;
bool setting_primary = false;

// Null without a display.
GtkClipboard* clipboard_of(px_clipboard_kind kind) {
    if (!gdk_api.gdk_display_get_default()) return nullptr;
    return gtk_api.gtk_clipboard_get(gdk_api.gdk_atom_intern(kind == px_clipboard ? "CLIPBOARD" : "PRIMARY", FALSE));
}

bool key_matches(substring key) {
    std::string const& stored = stored_extra().key;
    return !key.empty() && !stored.empty() && std::string(key.begin, key.end) == stored;
}

// GTK's text targets get the text converted to what they ask for (Latin-1
// for STRING); only the extra MIME type gets the bytes as they are.
void get_written_text(GtkClipboard*, GtkSelectionData* selection, guint, gpointer data) {
    auto const* record = static_cast<write_record const*>(data);
    if (record->mime_type && gtk_api.gtk_selection_data_get_target(selection) == record->mime_type) {
        gtk_api.gtk_selection_data_set(selection, record->mime_type, 8,
                                       reinterpret_cast<guchar const*>(record->text.data()),
                                       static_cast<gint>(record->text.size()));
        return;
    }
    gtk_api.gtk_selection_data_set_text(selection, record->text.data(), static_cast<gint>(record->text.size()));
}

void clear_written_text(GtkClipboard*, gpointer data) { delete static_cast<write_record*>(data); }

void text_received(GtkClipboard*, gchar const* text, gpointer data) {
    auto* request = static_cast<read_request*>(data);
    std::string const received = text ? text : "";
    std::string const extra = request->wants_extra && received == stored_extra().text ? stored_extra().data : "";
    request->callback(request->user_data, received, extra);
    delete request;
}

void get_primary_text(GtkClipboard*, GtkSelectionData* selection, guint, gpointer data) {
    string_buffer text;
    static_cast<px_selection_callback*>(data)->get_selection_text(&text);
    gtk_api.gtk_selection_data_set_text(selection, text.data, static_cast<gint>(text.length));
}

void clear_primary(GtkClipboard*, gpointer data) {
    if (setting_primary) return;
    auto* owner = static_cast<px_selection_callback*>(data);
    if (owner == primary_owner) primary_owner = nullptr;
    owner->selection_lost();
}

// Puts the targets on the clipboard with the callbacks; false when GTK
// refused.
bool offer(GtkClipboard* clipboard, GdkAtom mime_type, GtkClipboardGetFunc get, GtkClipboardClearFunc clear,
           gpointer data) {
    GtkTargetList* list = gtk_api.gtk_target_list_new(nullptr, 0);
    gtk_api.gtk_target_list_add_text_targets(list, 0);
    if (mime_type) gtk_api.gtk_target_list_add(list, mime_type, 0, 0);
    gint count = 0;
    GtkTargetEntry* table = gtk_api.gtk_target_table_new_from_list(list, &count);
    bool const taken = gtk_api.gtk_clipboard_set_with_data(clipboard, table, static_cast<guint>(count), get, clear, data);
    gtk_api.gtk_target_table_free(table, count);
    gtk_api.gtk_target_list_unref(list);
    return taken;
}

}  // namespace

void px_set_clipboard(px_clipboard_kind kind, substring text, substring mime_type, substring extra_key,
                      substring extra_data) {
    if (backend) return backend->set_text(kind, text, mime_type, extra_key, extra_data);
    if (kind == px_find_buffer) return;
    // Null without a display: there is nowhere to put the text.
    GtkClipboard* clipboard = clipboard_of(kind);
    if (!clipboard) return;
    auto* record = new write_record{std::string(text.begin, text.end), nullptr};
    if (!mime_type.empty()) record->mime_type = gdk_api.gdk_atom_intern(std::string(mime_type.begin, mime_type.end).c_str(), FALSE);
    // GTK calls no clear callback for data it never took.
    if (!offer(clipboard, record->mime_type, get_written_text, clear_written_text, record)) delete record;
    gtk_api.gtk_clipboard_set_can_store(clipboard, nullptr, 0);
    stored_extra() = {};
    if (kind == px_clipboard && !extra_data.empty())
        stored_extra() = {std::string(text.begin, text.end), std::string(extra_key.begin, extra_key.end),
                          std::string(extra_data.begin, extra_data.end)};
}

bool px_get_clipboard_async(px_clipboard_callback callback, void* user_data, px_clipboard_kind kind,
                            substring extra_key) {
    if (backend)
        return backend->request_text(kind, extra_key, [callback, user_data](std::string const& text, std::string const& extra) {
            callback(user_data, text, extra);
        });
    if (kind == px_find_buffer) return false;
    // Without a display GTK would never answer, and the caller would wait
    // for good.
    GtkClipboard* clipboard = clipboard_of(kind);
    if (!clipboard) return false;
    auto* request = new read_request{callback, user_data, key_matches(extra_key)};
    gtk_api.gtk_clipboard_request_text(clipboard, text_received, request);
    return true;
}

bool px_get_clipboard(px_clipboard_kind kind, std::string* text, substring extra_key, std::string* extra) {
    if (kind == px_find_buffer) return false;
    text->clear();
    GtkClipboard* clipboard = clipboard_of(kind);
    if (!clipboard) return false;
    gchar* received = gtk_api.gtk_clipboard_wait_for_text(clipboard);
    if (!received) return false;
    *text = received;
    g_free(received);
    if (*text == stored_extra().text && key_matches(extra_key)) *extra += stored_extra().data;
    return true;
}

bool request_clipboard_text(px_clipboard_kind kind, substring extra_key, clipboard_text_callback&& done) {
    if (backend) return backend->request_text(kind, extra_key, std::move(done));
    using callable = clipboard_text_callback;
    auto* held = new callable(std::move(done));
    auto const call = [](void* data, std::string const& text, std::string const& extra) {
        auto* held = static_cast<callable*>(data);
        std::move(*held)(text, extra);
        delete held;
    };
    if (px_get_clipboard_async(call, held, kind, extra_key)) return true;
    delete held;
    return false;
}

void px_set_primary_selection_owner(px_window_t* window, px_selection_callback* owner) {
    if (!window || !window->has_focus || !owner) return;
    if (owner != primary_owner) {
        if (primary_owner) primary_owner->selection_lost();
        primary_owner = owner;
        owner->selection_claimed();
    }
    setting_primary = true;
    if (GtkClipboard* clipboard = clipboard_of(px_primary_selection))
        offer(clipboard, nullptr, get_primary_text, clear_primary, owner);
    setting_primary = false;
}

px_selection_callback* px_primary_selection_owner() { return primary_owner; }

void install_clipboard_backend(clipboard_backend* installed) { backend = installed; }

clipboard_backend* installed_clipboard_backend() { return backend; }
