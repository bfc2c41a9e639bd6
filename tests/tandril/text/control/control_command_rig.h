#pragma once
// The command rig's buffer and view shown by the real text control, whose
// command table the rig's commands run through; and the same control over
// the team-written demo syntax, set up for typing with smart indentation.

#include <string>

#include "core/utf_conversions.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tests/support/json_values.h"
#include "tests/tandril/text/view/command_rig.h"
#include "tests/tandril/text/view/demo_syntax_view.h"

namespace command_testing {

struct control_rig_options {
    // False makes a control that takes no line feeds, as single-line
    // widgets are.
    bool multi_line = true;
    // Stored as the view setting "is_widget" before the control is made,
    // as the command list reads it.
    bool widget = false;
    TextServicesContext context = {};
    // The buffer's, which the control hands to the spelling commands.
    DictionaryManager* dictionaries = nullptr;
    // Whose plug-in text commands join the control's list.
    plugin_loader* plugins = nullptr;
};

// The real control, single-line when asked; tests derive from it to record
// what the commands ask of the control's window side.
class rig_text_control : public tandril_text_control {
public:
    rig_text_control(SP<TextBufferView> view, TextServicesContext const& context, bool multi_line)
        : tandril_text_control(std::move(view), context), multi_line(multi_line) {}
    bool accepts_newlines() override { return multi_line; }

    bool const multi_line;
};

struct control_command_rig : command_rig {
    explicit control_command_rig(std::u32string const& text, control_rig_options const& options = {})
        : command_rig(text, options.dictionaries), options(options) {
        if (options.widget) {
            view->get_settings()->set("is_widget", value::make_bool(true));
            view->get_settings()->notify_changed();
        }
        show_in<rig_text_control>();
    }

    // Shows the view in a new control of that kind, made as the rig's own.
    template <class shown_control>
    shown_control& show_in() {
        auto* const made = new shown_control(view, options.context, options.multi_line);
        text_control = SP<tandril_text_control>(made);
        text_control->set_plugin_loader(options.plugins);
        return *made;
    }

    bool run(char const* name, char const* args = "null") {
        return text_control->run_command(name, test_support::json(args), nullptr);
    }

    command* find_command(char const* name) { return text_control->find_command(name); }

    control_rig_options const options;
    SP<tandril_text_control> text_control;
};

// Tabs four wide, automatic and smart indentation, automatic white space
// trimmed, the caret at the start.
struct demo_control_rig : demo_syntax_view {
    demo_control_rig() {
        set("tab_size", value::make_int(4));
        set("auto_indent", value::make_bool(true));
        set("smart_indent", value::make_bool(true));
        set("translate_tabs_to_spaces", value::make_bool(false));
        set("trim_automatic_white_space", value::make_bool(true));
        view->edit_selection() = SelectionSet(SelectionRegion(0, 0));
        control = SP<tandril_text_control>(new tandril_text_control(view, TextServicesContext{}));
    }

    std::string text() const { return convert_utf32_to_utf8(u32substring(buffer->text())); }

    SP<tandril_text_control> control;
};

}  // namespace command_testing
