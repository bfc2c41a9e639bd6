// What the control answers for the rest of the editor: commands after the
// plug-ins' rewrites, context keys, the context menu, styled HTML, results
// and the jump record.

#include "core/command_string.h"
#include "core/memory_arena.h"
#include "core/string_buffer.h"
#include "core/utf_conversions.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "platform/popup_menu.h"
#include "tandril/text/control/commands/run_rewritten_command.h"
#include "tandril/text/control/commands/text_context_keys.h"
#include "tandril/text/control/completion_list/completion_list.h"
#include "tandril/text/control/completion_list/completion_popup.h"
#include "tandril/text/control/interfaces/text_control_popup_window.h"
#include "tandril/text/control/menu/menu_entries.h"
#include "tandril/text/control/menu/text_context_menu.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/renderer/styled_text_as_html.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/auto_complete/completion_ranking.h"
#include "tandril/text/view/auto_complete/read_popup_font.h"
#include "tandril/text/view/commands/create_commands.h"
#include "tandril/text/view/status_message.h"
#include "ui/commands/command.h"
#include "ui/menus/menu_item.h"
#include "ui/rows/list_control_interface.h"

// Connects the control to commands, menus, search results and completion, mostly by gathering its
// own state and passing it to free functions. Commands run by name or from a string go through the
// rewriting step with the plug-in handler, whereas the jump record looks its command up and runs
// it directly. The result methods share the owner's opener, and the context menu goes to a
// presenter if one is set, else to the platform.
bool tandril_text_control::run_command(substring name, value const& args, value_map const* context) {
    return run_rewritten_command(*this, handler_.get(), name, args, context);
}

// A string that does not parse runs nothing and reports nothing.
void tandril_text_control::run_command_string(substring command_string) {
    substring name;
    value args;
    if (parse_command_string(command_string, &name, &args)) run_command(name, args, nullptr);
}

// The handler's commands come after the built-in ones, and as the later of two equal names wins in
// the command table, a plug-in can replace a built-in command. The leading colons call the free
// function instead of this method.
void tandril_text_control::create_commands(std::vector<command*>* out) {
    ::create_commands(*this, out);
    if (handler_) handler_->add_commands(out);
}

DictionaryManager* tandril_text_control::dictionary_manager() { return view->buffer->dictionary_manager(); }

// The subject borrows raw pointers to the view and the handler, so it is good only for the length
// of this query.
bool tandril_text_control::query_context(context_query const& query) {
    text_context_subject subject;
    subject.view = view.get();
    subject.classes = theme_classes();
    subject.snippets = services.snippets;
    subject.handler = handler_.get();
    subject.popup_visible = popup_visible();
    subject.auto_complete_state = auto_complete_state();
    return query_text_context(query, subject);
}

std::string tandril_text_control::styled_text_html(TextBufferView& shown, SelectionSet const& regions,
                                                   uint32_t flags) {
    string_buffer out;
    return styled_text_as_html(shown, regions, flags, &out).str();
}

void tandril_text_control::show_context_menu(double x, double y) {
    rect const area = rect_in_window();
    vec2 const origin = layout_origin();
    // The pair (-1, -1) marks a menu asked for from the keyboard, which has no pointer position;
    // the view then supplies one in window coordinates. If just one of the two is -1, it is taken
    // as a real position.
    if (x == -1 && y == -1) {
        vec2 const at = keyboard_menu_position(*view, {area.x0 + origin.x, area.y0 + origin.y});
        x = at.x;
        y = at.y;
    }
    if (control::window()) focus(nullptr);
    context_menu_place place;
    place.x = x;
    place.y = y;
    // text_point_at takes a point relative to the control: x = 300 in the window with the control
    // at 100 is passed as 200.
    place.text_point = text_point_at({x - area.x0, y - area.y0});
    place.in_text = x - area.x0 >= shown_rect().x0 + text_left_edge();
    // The arena and the menu root live until this method returns, so a presenter that works later
    // has to copy what it needs.
    memory_arena arena(4096);
    menu_item root;
    // No menu is shown when the builder returns false, though focus has moved by then.
    if (!build_text_context_menu(*view, services.resources, place, &root, &arena)) return;
    if (present_menu) {
        present_menu(root, x, y);
    } else {
        px_popup_menu(px_window(), menu_entries_from(root), x, y);
    }
}

namespace {

// Results open through the owner's opener; without one they are still
// looked up (and the status set), but nothing opens.
result_opener forwarding_opener(result_opener& opener) {
    // Holds the opener by reference and tests it at each call, so the returned function must not
    // outlive the control's field. The two callers keep it in a local variable.
    return [&opener](result_location const& result, uint32_t modifiers) {
        if (opener) opener(result, modifiers);
    };
}

}  // namespace

bool tandril_text_control::goto_result_on_line() {
    result_opener open = forwarding_opener(opener);
    return ::goto_result_on_line(*view, open);
}

bool tandril_text_control::next_result(bool forward) {
    result_opener open = forwarding_opener(opener);
    return ::next_result(*view, forward, open);
}

std::vector<result_location> tandril_text_control::find_all_results(bool with_text) {
    return ::find_all_results(*view, with_text);
}

// True means the click was used up by a result. Unlike the two methods above, it gives up at once
// without an opener, so no lookup is made and no status is set.
bool tandril_text_control::open_result_at_click(input_event const& event) {
    if (!opener) return false;
    rect const area = rect_in_window();
    int64_t const point =
        text_point_at({event.data.mouse_button.x - area.x0, event.data.mouse_button.y - area.y0});
    result_location found;
    if (!find_result_at(*view, point, &found)) return false;
    // Keeps only the keyboard modifier bits, so other bits in the event's field cannot count as a
    // held key further down.
    uint32_t const modifiers = event.data.mouse_button.modifiers & key_modifier::keys;
    if (found.message_is_status) set_status_message(convert_utf32_to_utf8(u32substring(found.message)));
    opener(found, modifiers);
    // With a key held, the selection collapses to a caret at the click; a plain click leaves the
    // selection alone here.
    if (modifiers) view->edit_selection() = SelectionSet(SelectionRegion(point, point));
    return true;
}

// Takes the pending regions out of the view before running the command, so a second call finds
// nothing and records nothing.
void tandril_text_control::commit_jump_record() {
    auto const found = view->regions().find(region_key_jump_last_ignored);
    if (found == view->regions().end()) return;
    // Copied, because erasing the entry on the next line destroys the original.
    SelectionSet const pending = found->second.regions;
    view->regions().erase(found);
    value args;
    // One pending region is passed as its value; none or several become an empty value.
    args.set_object()["selection"] = pending.size() == 1 ? to_value(pending[0]) : value();
    command* const record = find_command("add_jump_record");
    // The command may be absent or disabled, and the pending regions are gone in either case.
    if (record && record->is_enabled(args, nullptr)) record->run(args, nullptr);
}

SP<list_control_interface> tandril_text_control::make_completion_list(table_data_source* rows) {
    auto* const source = dynamic_cast<auto_complete_source*>(rows);
    // The cast gives null both for null rows and for rows of another kind, and no list is made for
    // them.
    if (!source) return nullptr;
    return SP<list_control_interface>(new completion_list(SP<auto_complete_source>(source), read_popup_font(*view)));
}

SP<text_control_popup_window> tandril_text_control::make_completion_popup(double, int64_t anchor) {
    // Without a window there is nowhere to put the popup, so callers must be ready for null.
    if (!control::window()) return nullptr;
    return SP<text_control_popup_window>(new completion_popup(*this, anchor));
}
