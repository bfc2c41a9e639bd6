#include "app/window/status_bar/run_application_command.h"

#include "platform/interfaces/window.h"
#include "platform/menu_delegate.h"
#include "ui/control/control.h"

void run_application_command(control* from, substring command) {
    px_menu_delegate* delegate = px_get_menu_delegate();
    if (!delegate) return;
    ::window* w = from->window();
    delegate->run_menu_command(command, w ? w->native_window() : nullptr, nullptr, true, false);
}
