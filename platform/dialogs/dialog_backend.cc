/*
 * Keeps the process's one backend pointer, which the dialog wrappers look up on each call.
 */
#include "platform/dialogs/dialog_backend.h"

namespace {
dialog_backend* current_backend = nullptr;
}

void install_dialog_backend(dialog_backend* backend) { current_backend = backend; }

dialog_backend* installed_dialog_backend() { return current_backend; }
