/*
 * Shows GTK's file choosers and hands the chosen paths to a callback. Open and select-folder share
 * one blocking path: the chooser is built, given its folder, run in a nested loop and read before
 * the call returns. Save connects a response handler, shows the dialog and returns, so a heap
 * record carries the callback until the answer comes. Dialogs travel as void pointers, because a
 * native chooser is not a widget, and has_native_chooser picks the matching GTK call at each step.
 */
#include "platform/dialogs/file_dialogs.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <string>

#include "platform/dialogs/dialog_parent.h"
#include "platform/dialogs/save_name.h"
#include "platform/gtk_tables.inc"

namespace {

// Has the value of GTK_RESPONSE_ACCEPT, which a native chooser reports for its accept button. The
// classic dialog's button is given the same number, so one comparison serves both kinds.
constexpr int response_accept = -3;

// Must give the same answer for a dialog's whole life: the later calls cast the void pointer by
// it.
bool has_native_chooser() { return static_cast<bool>(gtk_api.gtk_file_chooser_native_new); }

GtkFileChooser* chooser_of(void* dialog) { return static_cast<GtkFileChooser*>(dialog); }
GtkNativeDialog* native_of(void* dialog) { return static_cast<GtkNativeDialog*>(dialog); }

// A native chooser when GTK has one, else the classic dialog with stock
// labels.
void* make_chooser(char const* title, GtkWindow* parent, GtkFileChooserAction action, char const* native_accept,
                   char const* stock_accept) {
    if (has_native_chooser()) return gtk_api.gtk_file_chooser_native_new(title, parent, action, native_accept, "_Cancel");
    // Labels and responses come in pairs, and the null pointer ends the variable argument list.
    return gtk_api.gtk_file_chooser_dialog_new(title, parent, action, "gtk-cancel", GTK_RESPONSE_CANCEL, stock_accept,
                                               response_accept, nullptr);
}

// An empty folder leaves the starting place to GTK. The copy gives GTK the terminated string it
// needs.
void set_folder(void* dialog, substring folder) {
    if (folder.empty()) return;
    std::string const text(folder.begin, folder.end);
    gtk_api.gtk_file_chooser_set_current_folder(chooser_of(dialog), text.c_str());
}

int run_chooser(void* dialog) {
    if (has_native_chooser()) return gtk_api.gtk_native_dialog_run(native_of(dialog));
    return gtk_api.gtk_dialog_run(static_cast<GtkDialog*>(dialog));
}

void destroy_chooser(void* dialog) {
    if (has_native_chooser())
        gtk_api.gtk_native_dialog_destroy(native_of(dialog));
    else
        gtk_api.gtk_widget_destroy(static_cast<GtkWidget*>(dialog));
}

// The open and select-folder dialogs differ in their title and action only.
void run_path_list_chooser(px_window_t* window, char const* title, GtkFileChooserAction action, substring folder,
                           bool multiple, px_path_list_callback callback, void* user_data) {
    auto* parent = static_cast<GtkWindow*>(present_dialog_parent(window));
    void* dialog = make_chooser(title, parent, action, "_Open", "gtk-open");
    set_folder(dialog, folder);
    if (multiple) gtk_api.gtk_file_chooser_set_select_multiple(chooser_of(dialog), TRUE);
    path_list_result result;
    if (run_chooser(dialog) == response_accept) {
        result.has_value = true;
        // The list and its strings belong to the caller: the strings are freed in the loop, the
        // nodes after it.
        GSList* names = gtk_api.gtk_file_chooser_get_filenames(chooser_of(dialog));
        for (GSList* at = names; at; at = at->next) {
            if (!at->data) continue;
            result.paths.emplace_back(static_cast<char const*>(at->data));
            g_free(at->data);
        }
        g_slist_free(names);
    }
    // Runs after a cancel too, with the result as constructed, and while the dialog still exists.
    callback(result, user_data);
    destroy_chooser(dialog);
}

// Carries the caller's callback from px_save_file_dialog to the response handler, which deletes
// it.
struct save_record {
    px_path_callback callback;
    void* user_data;
};

void on_save_response(void* dialog, int response, gpointer data) {
    auto* record = static_cast<save_record*>(data);
    path_result result;
    // Cancelling or closing brings another response and leaves the result as constructed; so does
    // an accept for which GTK has no local file name.
    if (response == response_accept) {
        if (char* name = gtk_api.gtk_file_chooser_get_filename(chooser_of(dialog))) {
            result = {true, name};
            g_free(name);
        }
    }
    record->callback(result, record->user_data);
    if (has_native_chooser())
        g_object_unref(dialog);
    else
        gtk_api.gtk_widget_destroy(static_cast<GtkWidget*>(dialog));
    delete record;
}

}  // namespace

void px_open_file_dialog(px_window_t* window, std::vector<px_file_type> const&, substring folder, bool multiple,
                         px_path_list_callback callback, void* user_data) {
    run_path_list_chooser(window, "Open File", GTK_FILE_CHOOSER_ACTION_OPEN, folder, multiple, callback, user_data);
}

void px_select_folder_dialog(px_window_t* window, substring folder, bool multiple, px_path_list_callback callback,
                             void* user_data) {
    run_path_list_chooser(window, "Select Folder", GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, folder, multiple, callback,
                          user_data);
}

void px_save_file_dialog(px_window_t* window, std::vector<px_file_type> const&, substring folder,
                         substring default_name, substring extension, px_path_callback callback, void* user_data) {
    auto* parent = static_cast<GtkWindow*>(present_dialog_parent(window));
    void* dialog = make_chooser("Save File", parent, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "gtk-save");
    // Showing does not block, so modality is asked for here; the run calls of the blocking dialogs
    // set it themselves.
    if (has_native_chooser())
        gtk_api.gtk_native_dialog_set_modal(native_of(dialog), TRUE);
    else
        gtk_api.gtk_window_set_modal(static_cast<GtkWindow*>(dialog), TRUE);
    gtk_api.gtk_file_chooser_set_do_overwrite_confirmation(chooser_of(dialog), TRUE);
    set_folder(dialog, folder);
    std::string const name = proposed_save_name(default_name, extension);
    gtk_api.gtk_file_chooser_set_current_name(chooser_of(dialog), name.c_str());
    g_signal_connect_data(dialog, "response", G_CALLBACK(on_save_response), new save_record{callback, user_data},
                          nullptr, GConnectFlags(0));
    if (has_native_chooser())
        gtk_api.gtk_native_dialog_show(native_of(dialog));
    else
        gtk_api.gtk_widget_show(static_cast<GtkWidget*>(dialog));
}
