/*
 * Sets or toggles one setting of the control's current view. Both commands write through the same
 * helper, which stores the value and then announces the change, and both report a checked state
 * read back from the view. A run without a view or with a missing argument changes nothing.
 */
#include "tandril/text/view/commands/settings_commands.h"

#include <string>

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/commands/command_arguments.h"

namespace {

bool editor_view(text_control_interface& control) {
    SP<TextBufferView> const& view = control.current_view();
    return view && !is_widget(*view);
}

// "word_wrap" is read as the view resolved it ("auto" and other words);
// any other setting is false unless it is the boolean true.
bool current_boolean(TextBufferView const& view, std::string const& setting) {
    if (setting == "word_wrap") return view.style.word_wrap;
    return bool_view_setting(view, setting, false);
}

// Takes the value by copy, so the caller's arguments stay intact. The notification comes after the
// set, so listeners that read the setting find the new value.
void store(TextBufferView& view, std::string const& setting, value v) {
    view.get_settings()->set(setting, std::move(v));
    view.get_settings()->notify_changed();
}

}  // namespace

bool set_option_command::is_enabled(value const&) { return editor_view(control); }

// Tests only for a view; keeping input fields out is left to is_enabled, which has to be asked
// first.
void set_option_command::run(value const& args) {
    SP<TextBufferView> const view = control.current_view();
    std::string setting;
    value const* given;
    if (!view || !args.get_member("setting", &setting) || !args.find_member("value", &given)) return;
    store(*view, setting, *given);
}

bool set_option_command::is_checked(value const& args) {
    SP<TextBufferView> const& view = control.current_view();
    std::string setting;
    value const* given;
    if (!view || !args.get_member("setting", &setting) || !args.find_member("value", &given)) return false;
    value const* effective = view->get_settings()->get(setting);
    return effective && *effective == *given;
}

bool toggle_option_command::is_enabled(value const&) { return editor_view(control); }

void toggle_option_command::run(value const& args) {
    SP<TextBufferView> const view = control.current_view();
    std::string setting;
    if (!view || !args.get_member("setting", &setting)) return;
    // With word_wrap at "auto" and resolved to true, this stores false in place of "auto". A
    // setting that holds a string counts as false, so the first toggle stores true.
    store(*view, setting, value::make_bool(!current_boolean(*view, setting)));
}

bool toggle_option_command::is_checked(value const& args) {
    SP<TextBufferView> const& view = control.current_view();
    std::string setting;
    return view && args.get_member("setting", &setting) && current_boolean(*view, setting);
}
