/*
 * Starts an asynchronous move to the trash and returns; the rest happens in callbacks. on_trashed
 * collects the outcome and ends silently on success. On failure it leads to a question, and only a
 * confirmed one to a permanent deletion.
 */
#include "platform/desktop_integration/trash.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <utility>

#include "core/file_operations.h"
#include "core/path_functions.h"
#include "platform/dialogs/dialog_wrappers.h"
#include "platform/gtk_tables.inc"

namespace {

// The path is held by value because the answer can come after the caller has freed its own copy.
// The question is built first, since the path is then moved into the callback.
void offer_permanent_delete(std::string path, char const* reason) {
    std::string const question = trash_failure_question(path.c_str(), reason);
    ok_cancel_dialog(nullptr, question.c_str(), nullptr, nullptr, [path = std::move(path)](bool confirmed) {
        if (!confirmed || delete_file(path.c_str())) return;
        std::string const message = "Failed to delete file '" + display_path(path) + "'.";
        px_message_box(nullptr, message.c_str());
    });
}

void on_trashed(GObject* source, GAsyncResult* result, gpointer) {
    auto* file = reinterpret_cast<GFile*>(source);
    GError* error = nullptr;
    if (gio_api.g_file_trash_finish(file, result, &error)) return;
    char* path = gio_api.g_file_get_path(file);
    offer_permanent_delete(path ? path : "", error ? error->message : "");
    // The path and the error text were copied into strings during the call, so both can be freed
    // even while the question is still open.
    g_free(path);
    if (error) g_error_free(error);
}

}  // namespace

std::string trash_failure_question(char const* path, char const* reason) {
    return "Failed to move file '" + display_path(substring(path)) + "' to trash: " + reason +
           "\nDo you want to delete the file permanently?";
}

void px_move_to_trash(char const* path) {
    std::string const native = convert_to_native_path(std::string(path));
    GFile* file = gio_api.g_file_new_for_path(native.c_str());
    gio_api.g_file_trash_async(file, 300, nullptr, on_trashed, nullptr);
    // The running operation keeps its own reference to the file until on_trashed has been called.
    g_object_unref(file);
}
