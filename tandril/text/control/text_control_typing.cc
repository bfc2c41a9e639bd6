// Text reaching the control: typed characters through the typing commands,
// the input method's composition, and the primary selection it owns.

#include "core/command_string.h"
#include "core/string_buffer.h"
#include "core/utf_conversions.h"
#include "platform/clipboard.h"
#include "platform/interfaces/input_event.h"
#include "platform/pointer_input.h"
#include "tandril/text/control/input/input_method_text.h"
#include "tandril/text/control/input/primary_selection.h"
#include "tandril/text/control/popups/text_control_popups.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/auto_complete/text_control_auto_complete.h"
#include "tandril/text/view/commands/command_arguments.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/paste_request.h"
#include "tandril/text/view/redraw_batch.h"
#include "ui/control/ui_clock.h"

namespace {

// The newest undo group is a completion that a space after it should close
// rather than extend.
bool follows_plain_completion(TextBuffer& buffer) {
    // Once merging is closed there is no group left to close, so the command history is not parsed
    // at all.
    if (!buffer.undo_merge_open()) return false;
    substring name;
    value args;
    std::string const command = buffer.command_history(0, false).command;
    if (!parse_command_string(command, &name, &args) || name != "insert_completion") return false;
    substring format;
    // A completion recorded without a format does not count as plain, so a space after it is typed
    // like other text.
    if (!args.get_member("format", &format)) return false;
    return format != "snippet" && format != "command";
}

// True for an empty selection as well, which type_character has ruled out before it asks. A caret
// at 0 is tested first, so char_at is never asked for position -1.
bool spaces_before_every_caret(TextBufferView& view) {
    for (SelectionRegion const& region : view.selection()) {
        if (region.b == 0 || view.buffer->char_at(region.b - 1) != U' ') return false;
    }
    return true;
}

}  // namespace

// Only watches: it returns false for every event, so handling goes on as if it had not looked.
bool tandril_text_control::pre_handle_input(input_event const& event) {
    if (event.kind == input_event_kind::key && event.data.key.pressed && event.data.key.key &&
        bool_view_setting(*view, "hide_pointer_while_typing", true))
        px_window_hide_pointer(px_window());
    // Before the bindings or a child take them.
    bool const pressed = event.kind == input_event_kind::mouse_button && event.data.mouse_button.clicks > 0;
    if (popups_ && (pressed || event.kind == input_event_kind::scroll)) popups_->pointer_pressed_or_scrolled();
    return false;
}

// True means the event is used up. Mouse moves update the popups and the gutter but still return
// false.
bool tandril_text_control::on_input(input_event const& event) {
    if (event.kind == input_event_kind::character) return type_character(event.data.character.code_point);
    if (event.kind == input_event_kind::mouse_move) {
        auto const& m = event.data.mouse_move;
        if (popups_) popups_->pointer_moved({m.x, m.y});
        hover_gutter({m.x, m.y}, {m.vx, m.vy});
        return false;
    }
    if (event.kind == input_event_kind::mouse_button && event.data.mouse_button.clicks == 2 &&
        event.data.mouse_button.button == 1)
        return open_result_at_click(event);
    return false;
}

// True means the character is dealt with, false leaves the event to others. The popups hear of it
// before the edit, the completion after it.
bool tandril_text_control::type_character(uint32_t code_point) {
    TextBuffer& buffer = *view->buffer;
    // Refused text still counts as handled, so the character goes no further.
    if (refuses_text_operations(buffer)) return true;
    if (view->selection().empty() || bool_view_setting(*view, "command_mode", false)) return false;
    // Control characters other than tab are left alone here: a carriage return (13) returns false
    // and inserts nothing.
    if (code_point < 32 && code_point != '\t') return false;
    // The command takes UTF-8, so code point 233 becomes the two bytes C3 A9.
    std::string const text = convert_utf32_to_utf8(u32substring(std::u32string(1, static_cast<char32_t>(code_point))));
    // Each caret already has a space before it, so no insert command runs for this one; it only
    // ends the undo merge.
    if (text == " " && follows_plain_completion(buffer) && spaces_before_every_caret(*view)) {
        buffer.break_undo_merge();
        return false;
    }
    if (popups_) popups_->character_typed();
    value args;
    args.set_object()["characters"] = value(text);
    {
        // The edit and the caret's move are compared with the shown text once.
        redraw_batch batch;
        // Through the command table, so that plug-ins see and may rewrite it.
        run_command(view->overwrite ? "overwrite" : "insert", args, nullptr);
    }
    // Runs after the batch's scope has ended and the command has returned. It gets the character
    // as typed, even if a plug-in rewrote what was inserted.
    completion().on_typed(static_cast<char32_t>(code_point));
    return true;
}

// The leading :: picks the free function of the same name; without it the lookup would stop at
// this member, which takes no argument.
bool tandril_text_control::begin_composition() { return ::begin_composition(*view); }

bool tandril_text_control::commit_composition() {
    ::commit_composition(*view);
    return true;
}

bool tandril_text_control::cancel_composition() {
    ::cancel_composition(*view);
    return true;
}

// Ends keep their direction: a region made backwards from 9 to 4 is reported as {9, 4}.
// insert_text accepts either order.
std::vector<px_input_selection> tandril_text_control::selections() {
    std::vector<px_input_selection> out;
    for (SelectionRegion const& region : view->selection()) out.push_back({static_cast<long>(region.a), static_cast<long>(region.b)});
    return out;
}

void tandril_text_control::insert_text(substring text, std::vector<px_input_selection> const& ranges) {
    if (refuses_text_operations(*view->buffer)) return;
    std::vector<text_range> clamped;
    // Puts the smaller end first, so {9, 4} becomes {4, 9}. With no ranges given, the call below
    // still gets a pointer to an empty list rather than null.
    for (px_input_selection const& range : ranges)
        clamped.push_back({std::min<int64_t>(range.a, range.b), std::max<int64_t>(range.a, range.b)});
    insert_text_at_ranges(*view, convert_utf8_to_utf32(text), &clamped);
}

void tandril_text_control::on_selection_changed() {
    // The order of the tests matters: without a window nothing is remembered, while with one the
    // selection is remembered even outside the focus chain, and only the claim of ownership is
    // skipped.
    if (window() && remember_primary_selection(*view) && is_in_focus_chain()) {
        px_set_primary_selection_owner(window(), this);
    }
    last_caret_change = ui_now_seconds();
    mark_dirty(dirty_carets);
    redraw_changed_rows();
    if (completion_) completion_->on_selection_modified();
    if (popups_) popups_->selection_changed();
}

void tandril_text_control::get_selection_text(string_buffer* out) { out->append(primary_selection_text(*view)); }

// The platform was given a bare pointer to this control, so a reference is held until
// selection_lost gives it back.
void tandril_text_control::selection_claimed() { retain(); }

void tandril_text_control::selection_lost() {
    // Must come before release(), which may drop the last reference and with it the control whose
    // view is used here.
    primary_selection_cleared(*view);
    release();
}

void tandril_text_control::paste_at_point(int64_t x, int64_t y) {
    // Left of the text there is no position to paste at, so the click does nothing.
    if (x < text_left_edge()) return;
    int64_t const point = text_point_at({static_cast<double>(x), static_cast<double>(y)});
    // The callback keeps its own hold on the view instead of using this, so it does not depend on
    // the control when the paste completes. Pasting 5 characters at 10 leaves one caret at 15 in
    // place of the earlier selection.
    SP<TextBufferView> shown = view;
    request_paste(*this, point, px_primary_selection, false, is_multi_line(), "", [shown, point](int64_t inserted) {
        shown->edit_selection() = SelectionSet(SelectionRegion(point + inserted, point + inserted));
    });
}
