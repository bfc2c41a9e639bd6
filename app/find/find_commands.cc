/*
 * Builds the window's find commands from a table of name, arguments read and action. A command
 * opens an edit on the active sheet's buffer, reads its arguments and calls its action, which goes
 * through the add-on's run_find_operation to a find_state member function, and then closes the
 * edit. The actions are templates, so one class serves every row.
 */
#include "app/find/find_commands.h"

#include <utility>

#include "app/find/find_addon.h"
#include "app/find/find_state.h"
#include "app/window/app_window.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/sheets/sheet_list.h"
#include "core/command_string.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "ui/commands/command.h"

namespace {

// A value of another kind counts as absent: a "close_panel" of 1 gives the fallback, not true.
bool bool_argument(value const& args, char const* key, bool fallback) {
    if (args.kind() != vkOBJECT) return fallback;
    auto const found = args.as_object().find(key);
    return found != args.as_object().end() && found->second.kind() == vkBOOL ? found->second.as_bool() : fallback;
}

// What a command hands its operation: select_text and close_panel, as the
// command's kind reads them.
struct find_arguments {
    // These defaults stand for a command whose kind does not read the argument, even when the
    // caller passes it.
    bool select_text = true;
    bool close_panel = false;
};

enum class reads { select_text_and_close_panel, close_panel, nothing };

class find_command : public command {
public:
    using action = void (*)(find_addon&, find_arguments const&);

    find_command(char const* name, reads kind, find_addon* addon, app_window* window, action act)
        : command_name(name), kind(kind), addon(addon), window(window), act(act) {}

    char const* name() const override { return command_name; }
    using command::run;
    void run(value const& args) override {
        sheet_list* sheets = window->sheet_list();
        auto* text = dynamic_cast<text_sheet*>(sheets ? sheets->active_sheet() : nullptr);
        // The return stands before begin_edit, so that no edit is begun without being ended.
        if (!text || !text->view()) return;
        // A reference of its own keeps the view and its buffer reachable for end_edit, even if the
        // operation makes the sheet drop them.
        SP<TextBufferView> const view = text->view();
        // The edit is named with the arguments as they were given, not with the defaults filled
        // in.
        view->buffer->begin_edit(format_command_string(command_name, args));
        find_arguments given;
        if (kind == reads::select_text_and_close_panel) given.select_text = bool_argument(args, "select_text", true);
        if (kind != reads::nothing) given.close_panel = bool_argument(args, "close_panel", false);
        act(*addon, given);
        view->buffer->end_edit(view.get(), false, false);
    }

private:
    // Not copied, so the name must outlive the command; the table's names are literals.
    char const* command_name;
    reads kind;
    find_addon* addon;
    app_window* window;
    action act;
};

// The four whose select_text argument reaches the active options.
template <void (find_state::*operation)()>
void selecting(find_addon& addon, find_arguments const& given) {
    // Set before the operation, which reads the active options while it runs.
    addon.state().active_options[find_options::select_text].set(given.select_text, false);
    // run_find_operation takes a plain function pointer, and only a lambda without captures
    // converts to one. The member function is therefore a template argument instead of a captured
    // value.
    addon.run_find_operation([](find_state& s) { (s.*operation)(); }, given.close_panel);
}

template <void (find_state::*operation)()>
void plain(find_addon& addon, find_arguments const& given) {
    addon.run_find_operation([](find_state& s) { (s.*operation)(); }, given.close_panel);
}

template <bool skip>
void expanding(find_addon& addon, find_arguments const& given) {
    // `skip` is a template argument for the same reason: captured, it would keep the lambda from
    // becoming a function pointer.
    addon.run_find_operation([](find_state& s) { s.find_under_expand(skip); }, given.close_panel);
}

template <void (find_state::*operation)()>
void slurping(find_addon& addon, find_arguments const&) {
    // A shown panel stays open, whatever the arguments say.
    addon.run_find_operation([](find_state& s) { (s.*operation)(); }, false);
}

}  // namespace

void add_find_commands(find_addon& addon, std::vector<command*>* out) {
    struct command_row {
        char const* name;
        reads kind;
        find_command::action act;
    };
    using r = reads;
    static command_row const rows[] = {
        {"find_next", r::select_text_and_close_panel, &selecting<&find_state::find_next>},
        {"find_prev", r::select_text_and_close_panel, &selecting<&find_state::find_prev>},
        {"find_all", r::close_panel, &plain<&find_state::find_all>},
        {"replace_all", r::close_panel, &plain<&find_state::replace_all>},
        {"replace_next", r::close_panel, &plain<&find_state::replace_next>},
        {"find_under", r::select_text_and_close_panel, &selecting<&find_state::find_under>},
        {"find_under_prev", r::select_text_and_close_panel, &selecting<&find_state::find_under_prev>},
        {"find_under_expand", r::close_panel, &expanding<false>},
        {"find_under_expand_skip", r::close_panel, &expanding<true>},
        {"find_all_under", r::close_panel, &plain<&find_state::find_all_under>},
        {"slurp_find_string", r::nothing, &slurping<&find_state::slurp_find_string>},
        {"slurp_replace_string", r::nothing, &slurping<&find_state::slurp_replace_string>},
    };
    app_window* window = addon.window();
    // The commands keep plain pointers to the add-on and its window, so the caller must delete
    // them before either goes.
    for (command_row const& row : rows) out->push_back(new find_command(row.name, row.kind, &addon, window, row.act));
    addon.state().add_toggle_commands(out);
}
