/*
 * Hands the current view to the stored operation, then invalidates the control; without a view
 * neither happens.
 */
#include "tandril/text/view/commands/xbound_command.h"

#include "tandril/text/token/buffer/text_buffer_view.h"

void xbound_command::run(value const&) {
    SP<TextBufferView> const view = control.current_view();
    if (!view) return;
    operation(view);
    control.invalidate();
}
