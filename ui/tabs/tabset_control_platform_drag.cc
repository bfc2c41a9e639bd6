// The strip's drop slots for tab drags that the platform carries (on a
// Wayland display): the same placeholder, drop and leave as an internal
// drag, reached through the current tabset drag.

#include "ui/drag/drag_desktop.h"
#include "ui/tabs/tabset_control.h"
#include "ui/tabs/tabset_drag_drop_data.h"

substring tabset_control::drop_data_type(std::vector<substring> const& types, int actions, double, double) {
    if (!(actions & px_drag_move)) return {};
    substring rest;
    for (substring type : types)
        if (is_own_tabset_type(type, &rest)) return type;
    return {};
}

int tabset_control::on_drag_enter(std::vector<substring> const&, int, double x, double y) {
    tabset_drag_drop_data* carried = current_tabset_drag();
    if (!carried || !carried->payload()) return 0;
    // The strip keeps its placeholder without the target object.
    if (!create_drop_target(carried->payload(), {x, y}, carried->grab_offset())) return 0;
    if (drag_desktop* desktop = process_drag_desktop()) desktop->set_drag_image_visible(false);
    return px_drag_move;
}

int tabset_control::on_drag_over(std::vector<substring> const&, int, double x, double y) {
    tabset_drag_drop_data* carried = current_tabset_drag();
    if (!carried || !carried->payload()) return 0;
    drag_pointer = {x, y};
    carried->mark_over_strip();
    update_drag_placeholder();
    return px_drag_move;
}

void tabset_control::on_drag_leave() {
    tabset_drag_drop_data* carried = current_tabset_drag();
    if (!carried) return;
    if (drag_desktop* desktop = process_drag_desktop()) desktop->set_drag_image_visible(true);
    drag_left(carried->origin());
}

int tabset_control::on_drop(px_drag_drop_data const*, double, double) {
    tabset_drag_drop_data* carried = current_tabset_drag();
    if (!carried || !carried->payload()) return 0;
    SP<tabset_control> const keep(this);
    carried->origin()->drag_accepted();
    std::unique_ptr<internal_drag_drop_data> const payload = carried->take_payload();
    drop(payload.get());
    return px_drag_move;
}
