/*
 * Builds GTK message dialogs and turns their responses into a dialog_answer or a bool. The
 * non-blocking forms hand an answer_record to the signal connection: a response calls back and
 * destroys the dialog, and a dialog that goes unanswered calls back from the connection's
 * notifier, which also frees the record. The blocking forms run their dialogs in a nested loop and
 * map the returned response directly, with no record.
 */
#include "platform/dialogs/message_dialogs.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include "core/log.h"
#include "platform/dialogs/dialog_parent.h"
#include "platform/gtk_tables.inc"

namespace {

// Destroying with the parent is what ends the connection of an open dialog when its parent goes,
// and so brings the cancel answer.
constexpr GtkDialogFlags modal_flags = GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT);

GtkDialog* dialog_of(GtkWidget* widget) { return reinterpret_cast<GtkDialog*>(widget); }

// Escape and the window's close button arrive as GTK_RESPONSE_DELETE_EVENT, and GTK_RESPONSE_NONE
// stands for no answer; both fall through to cancel.
dialog_answer answer_of(int response) {
    if (response == GTK_RESPONSE_YES) return dialog_yes;
    if (response == GTK_RESPONSE_NO) return dialog_no;
    return dialog_cancel;
}

// Lives until the dialog's connection goes, which is when the dialog is
// destroyed, whether by our response handler or with its parent.
struct answer_record {
    // One of the two callbacks is set: answer() takes the confirmation one when this is null.
    px_answer_callback answer_callback = nullptr;
    px_confirmation_callback confirmation_callback = nullptr;
    void* user_data = nullptr;
    bool answered = false;

    void answer(int response) {
        // Set before the callback runs, so that a further response or the dialog's destruction
        // meanwhile does not answer twice.
        answered = true;
        if (answer_callback)
            answer_callback(answer_of(response), user_data);
        else
            confirmation_callback(response == GTK_RESPONSE_OK, user_data);
    }
};

void on_response(GtkWidget* dialog, int response, gpointer data) {
    auto* record = static_cast<answer_record*>(data);
    if (record->answered) return;
    record->answer(response);
    // Ends the connection, so the record must not be used after this.
    gtk_api.gtk_widget_destroy(dialog);
}

void on_connection_gone(gpointer data, GClosure*) {
    auto* record = static_cast<answer_record*>(data);
    // Reached when the dialog went without a response; GTK_RESPONSE_NONE becomes cancel, or false
    // for a confirmation.
    if (!record->answered) record->answer(GTK_RESPONSE_NONE);
    delete record;
}

void show_with_record(GtkWidget* dialog, answer_record* record) {
    // The connection owns the record from here on, and on_connection_gone deletes it.
    g_signal_connect_data(dialog, "response", G_CALLBACK(on_response), record, on_connection_gone, GConnectFlags(0));
    gtk_api.gtk_widget_show(dialog);
}

GtkWidget* make_ok_cancel(void* parent, char const* message, char const* ok_label) {
    // The message goes through "%s", so a percent sign in it is plain text and not a format.
    GtkWidget* dialog = gtk_api.gtk_message_dialog_new(static_cast<GtkWindow*>(parent), modal_flags, GTK_MESSAGE_INFO,
                                                       GTK_BUTTONS_NONE, "%s", message);
    gtk_api.gtk_dialog_add_button(dialog_of(dialog), "gtk-cancel", GTK_RESPONSE_CANCEL);
    gtk_api.gtk_dialog_add_button(dialog_of(dialog), ok_label ? ok_label : "gtk-ok", GTK_RESPONSE_OK);
    gtk_api.gtk_dialog_set_default_response(dialog_of(dialog), GTK_RESPONSE_OK);
    return dialog;
}

GtkWidget* make_yes_no_cancel(void* parent, char const* message, char const* yes_label, char const* no_label) {
    // The markup form escapes its arguments, so "a < b" in the message shows as written and tags
    // in it are not applied.
    GtkWidget* dialog = gtk_api.gtk_message_dialog_new_with_markup(static_cast<GtkWindow*>(parent), modal_flags,
                                                                   GTK_MESSAGE_INFO, GTK_BUTTONS_NONE, "%s", message);
    gtk_api.gtk_dialog_add_button(dialog_of(dialog), no_label ? no_label : "No", GTK_RESPONSE_NO);
    gtk_api.gtk_dialog_add_button(dialog_of(dialog), "gtk-cancel", GTK_RESPONSE_CANCEL);
    gtk_api.gtk_dialog_add_button(dialog_of(dialog), yes_label ? yes_label : "Yes", GTK_RESPONSE_YES);
    gtk_api.gtk_dialog_set_default_response(dialog_of(dialog), GTK_RESPONSE_CANCEL);
    return dialog;
}

// No handler or record is connected here: the response comes back as gtk_dialog_run's return
// value.
int run_and_destroy(GtkWidget* dialog) {
    int const response = gtk_api.gtk_dialog_run(dialog_of(dialog));
    gtk_api.gtk_widget_destroy(dialog);
    return response;
}

}  // namespace

void px_show_unsaved_changes_dialog(px_window_t* window, char const* message, char const*, char const* save_label,
                                    px_answer_callback callback, void* user_data) {
    if (!window) {
        CORVANE_LOG_HERE << "nullptr px_window_t passed to px_show_unsaved_changes_dialog";
        // Here the callback runs before the function returns, unlike when a dialog is shown.
        callback(dialog_cancel, user_data);
        return;
    }
    void* parent = present_dialog_parent(window);
    // Only the message is escaped; the bold tags belong to the format and take effect.
    GtkWidget* dialog = gtk_api.gtk_message_dialog_new_with_markup(
        static_cast<GtkWindow*>(parent), modal_flags, GTK_MESSAGE_WARNING, GTK_BUTTONS_NONE, "<b>%s</b>", message);
    gtk_api.gtk_dialog_add_button(dialog_of(dialog), "Close _Without Saving", GTK_RESPONSE_NO);
    gtk_api.gtk_dialog_add_button(dialog_of(dialog), "gtk-cancel", GTK_RESPONSE_CANCEL);
    gtk_api.gtk_dialog_add_button(dialog_of(dialog), save_label ? save_label : "gtk-save", GTK_RESPONSE_YES);
    gtk_api.gtk_dialog_set_default_response(dialog_of(dialog), GTK_RESPONSE_YES);
    show_with_record(dialog, new answer_record{callback, nullptr, user_data});
}

void px_ok_cancel_dialog(px_window_t* window, char const* message, char const*, char const* ok_label,
                         px_confirmation_callback callback, void* user_data) {
    GtkWidget* dialog = make_ok_cancel(present_dialog_parent(window), message, ok_label);
    show_with_record(dialog, new answer_record{nullptr, callback, user_data});
}

bool px_ok_cancel_dialog_sync(px_window_t* window, char const* message, char const*, char const* ok_label) {
    // Cancel, Escape and closing all differ from GTK_RESPONSE_OK and give false.
    return run_and_destroy(make_ok_cancel(dialog_parent(window), message, ok_label)) == GTK_RESPONSE_OK;
}

void px_yes_no_cancel_dialog(px_window_t* window, char const* message, char const*, char const* yes_label,
                             char const* no_label, px_answer_callback callback, void* user_data) {
    GtkWidget* dialog = make_yes_no_cancel(present_dialog_parent(window), message, yes_label, no_label);
    show_with_record(dialog, new answer_record{callback, nullptr, user_data});
}

dialog_answer px_yes_no_cancel_dialog_sync(px_window_t* window, char const* message, char const*,
                                           char const* yes_label, char const* no_label) {
    return answer_of(run_and_destroy(make_yes_no_cancel(dialog_parent(window), message, yes_label, no_label)));
}

void px_message_box(px_window_t* window, char const* message) {
    GtkWidget* dialog = gtk_api.gtk_message_dialog_new(static_cast<GtkWindow*>(present_dialog_parent(window)),
                                                       modal_flags, GTK_MESSAGE_INFO, GTK_BUTTONS_NONE, "%s", message);
    gtk_api.gtk_dialog_add_button(dialog_of(dialog), "gtk-ok", GTK_RESPONSE_OK);
    gtk_api.gtk_dialog_set_default_response(dialog_of(dialog), GTK_RESPONSE_OK);
    // The response is not looked at: there is one button, and closing the box means the same.
    run_and_destroy(dialog);
}

void px_show_message_box(px_window_t* window, char const* message) { px_message_box(window, message); }
