/*
 * Lets a move by lines at the edge of an entry walk its history instead: is_enabled tells whether
 * the selection is at the edge in the asked direction, and run passes the step to the listener
 * without checking that again.
 */
#include "app/window/history_entry/history_move_command.h"

#include "app/window/history_entry/history_command_listener.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

namespace {

bool lines_move(value const& args, bool* forward) {
    substring by;
    return args.get_member("by", &by) && args.get_member("forward", forward) && by == substring("lines");
}

}  // namespace

bool history_move_command::is_enabled(value const& args) {
    bool forward = false;
    if (!lines_move(args, &forward)) return false;
    tandril_text_control* entry = listener_->history_entry();
    SP<TextBufferView> const& view = entry ? entry->current_view() : nullptr;
    // Without a view, or with several selections, the command stays disabled.
    if (!view || view->selection().size() != 1) return false;
    // Both ends on the edge row: a shown entry, selected whole, still walks.
    SelectionRegion const& only = view->selection().regions()[0];
    TextBuffer const& buffer = *view->buffer;
    // In a three-row text the edge is row 2 forward and row 0 back, so a cursor on row 1 leaves
    // the command disabled.
    int64_t const edge = forward ? buffer.row_col(buffer.size()).row : 0;
    return buffer.row_col(only.a).row == edge && buffer.row_col(only.b).row == edge;
}

void history_move_command::run(value const& args) {
    bool forward = false;
    if (!lines_move(args, &forward)) return;
    if (forward) {
        listener_->history_newer();
    } else {
        listener_->history_older();
    }
}

void add_history_commands(history_command_listener* listener, std::vector<command*>* out) {
    out->push_back(new history_move_command(listener));
}
