// Text dropped onto the control from another program or another control.

#include <string>

#include "core/utf_conversions.h"
#include "platform/interfaces/drag_drop_data.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "ui/control/ui_clock.h"

// Accepts plain text dragged over the control and inserts it at the drop point as a single edit.
// While the drag moves, the pointer position is passed to set_drop_caret, and leaving or dropping
// clears it. on_drop returns 0 where it refuses the text and the data's actions once it has
// inserted it.
substring tandril_text_control::drop_data_type(std::vector<substring> const& types, int, double, double) {
    for (substring type : types) {
        if (type == substring("text/plain;charset=utf-8")) return type;
    }
    for (substring type : types) {
        if (type.begins_with("text/plain")) return type;
    }
    return {};
}

int tandril_text_control::on_drag_enter(std::vector<substring> const& types, int action, double x, double y) {
    drop_caret = true;
    return on_drag_over(types, action, x, y);
}

int tandril_text_control::on_drag_over(std::vector<substring> const&, int action, double x, double y) {
    vec2 const at{x, y};
    set_drop_caret(&at);
    // Restarts the blink cycle at each move of the drag.
    last_caret_change = ui_now_seconds();
    return action;
}

void tandril_text_control::on_drag_leave() { set_drop_caret(nullptr); }

int tandril_text_control::on_drop(px_drag_drop_data const* data, double x, double y) {
    // Comes before the checks, so that a refused drop doesn't leave the caret behind.
    set_drop_caret(nullptr);
    if (!data) return 0;
    if (view->is_over_selection(window_to_layout_point({x, y}))) return 0;
    TextBuffer& buffer = *view->buffer;
    if (buffer.read_only || buffer.is_loading()) return 0;
    std::string text;
    if (!data->get_text("text/plain", &text)) return 0;
    int64_t const point = text_point_at_window({x, y});
    std::u32string const inserted = convert_utf8_to_utf32(text);
    buffer.begin_edit("");
    // The selection uses the length insert reports, not that of the string: 5 inserted at 10
    // selects 10 to 15. It is set inside the edit, before end_edit.
    int64_t const length = buffer.insert(point, inserted, true, false);
    view->edit_selection() = SelectionSet(SelectionRegion(point, point + length));
    buffer.end_edit(view.get(), false, false);
    return data->actions();
}
