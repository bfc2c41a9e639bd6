// Dragging the selected text to the platform: the payload keeps the edit
// the drag opened until the drag ends or the control leaves its window.

#include "tandril/text/control/drag/selected_text_drag_data.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "ui/drag/drag_desktop.h"

bool tandril_text_control::drag_selected_text() {
    ::window* const shown = control::window();
    drag_desktop* const desktop = process_drag_desktop();
    if (!shown || !desktop) return false;
    SP<tandril_text_control> const keep(this);
    if (text_drag) text_drag->end();
    text_drag = new selected_text_drag_data(SP<tandril_text_control>(this), view);
    // The platform owns the payload now, and deletes it at once on failure.
    return desktop->start_platform_drag(shown, text_drag);
}

void tandril_text_control::forget_text_drag(selected_text_drag_data const* ended) {
    if (text_drag == ended) text_drag = nullptr;
}

void tandril_text_control::on_window_changed() {
    control::on_window_changed();
    SP<tandril_text_control> const keep(this);
    if (text_drag) text_drag->end();
    // The list stands in the old window's root.
    hide_auto_complete();
}
