/*
 * Turns an editor window into the GtkWindow pointer a dialog takes as parent, in one form raising
 * it first.
 */
#include "platform/dialogs/dialog_parent.h"

#include "platform/native_window.h"
#include "platform/px_window_record.h"

void* present_dialog_parent(px_window_t* window) {
    if (!window) return nullptr;
    px_window_present(window);
    return window->gtk_window;
}

void* dialog_parent(px_window_t* window) { return window ? window->gtk_window : nullptr; }
