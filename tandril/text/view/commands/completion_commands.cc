/*
 * Drives the completion list and swaps a completion already inserted for something else. The
 * commands that swap first undo, then act: they insert a tab, ask for the list, or run the
 * completion command again with another index. For that last case the state is the buffer's last
 * command string, parsed on each call, so the command object itself adds only the direction of the
 * step.
 */
#include "tandril/text/view/commands/completion_commands.h"

#include <string>

#include "core/command_string.h"
#include "core/main_thread_queue.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/auto_complete/auto_complete_handler.h"
#include "tandril/text/view/auto_complete/auto_complete_window.h"
#include "tandril/text/view/auto_complete/completion_commit.h"
#include "tandril/text/view/commands/command_arguments.h"
#include "tandril/text/view/insert_text.h"
#include "tandril/text/view/undo_and_show.h"
#include "ui/commands/edit_command_string.h"
#include "ui/control/control.h"

namespace {

// The name and arguments of the buffer's last command when it is a best
// completion with object arguments.
bool last_best_completion(TextBuffer const& buffer, std::string* name, value* args) {
    std::string const command_string = buffer.last_command().command;
    substring parsed_name;
    if (!parse_command_string(command_string, &parsed_name, args)) return false;
    // The kind test matters to the caller, which writes "index" through as_object(). args may
    // already be filled when this returns false, while name is set only on success.
    if (parsed_name != substring("insert_best_completion") || args->kind() != vkOBJECT) return false;
    *name = parsed_name.str();
    return true;
}

}  // namespace

bool auto_complete_command::is_enabled(value const&) {
    SP<TextBufferView> const& view = control.current_view();
    return view && !view->buffer->read_only && !view->buffer->is_loading();
}

void auto_complete_command::run(value const& args) {
    uint32_t flags = auto_complete_include_snippets;
    if (bool_argument(args, "api_completions_only", false)) flags |= auto_complete_api_completions_only;
    if (bool_argument(args, "snippets_only", false)) flags |= auto_complete_snippets_only;
    if (bool_argument(args, "mini", false)) flags |= auto_complete_mini;
    if (bool_argument(args, "commit_single", false)) flags |= auto_complete_commit_single;
    std::string default_text;
    args.get_member("default", &default_text);
    control.show_auto_complete(false, flags, default_text);
}

void commit_completion_command::run(value const&) { control.commit_completion(); }

void insert_completion_command::run_text(SP<TextBufferView> const& view, value const& args) {
    run_insert_completion(control, *view, args);
}

void hide_auto_complete_command::run(value const&) {
    SP<TextBufferView> const& view = control.current_view();
    // The leading :: names the class, because the member called control hides it here. The closure
    // holds a copy of this pointer, so view->control lives until the queued call has run.
    SP<::control> keep_alive(view ? view->control : nullptr);
    px_run_on_main_thread([keep_alive, &shown = control] { shown.hide_auto_complete(); }, 0);
}

void replace_completion_with_tab_command::run(value const&) {
    SP<TextBufferView> const view = control.current_view();
    if (!view) return;
    // The undo comes before begin_edit, so it takes back the completion and stays outside the new
    // edit.
    undo_and_show(*view);
    value args;
    args.set_object()["characters"] = value("\t");
    TextBuffer& buffer = *view->buffer;
    // A plain command has no edit opened for it, so this one opens and ends its own, under the
    // command string of an "insert" of a tab.
    buffer.begin_edit(format_edit_command_string("insert", args));
    insert_text(*view, U"\t");
    buffer.end_edit(view.get(), true, false);
}

void replace_completion_with_auto_complete_command::run(value const&) {
    SP<TextBufferView> const view = control.current_view();
    if (!view) return;
    undo_and_show(*view);
    // The flags are 0 here, without the snippet flag that auto_complete_command sets.
    control.show_auto_complete(false, 0, std::string());
}

bool cycle_best_completion_command::is_enabled(value const&) {
    SP<TextBufferView> const& view = control.current_view();
    std::string name;
    value args;
    return view && last_best_completion(*view->buffer, &name, &args);
}

void cycle_best_completion_command::run(value const&) {
    SP<TextBufferView> const view = control.current_view();
    std::string name;
    value args;
    // The name and arguments are read into locals before the soft undo, which takes back the edit
    // they come from.
    if (!view || !last_best_completion(*view->buffer, &name, &args)) return;
    int64_t const index = int_argument(args, "index", 0);
    // From index 3, forward gives 4 and back gives 2. Back from 1 or 0 gives 0, so stepping back
    // never goes below zero. A missing index counts as 0, which makes the first step forward 1.
    int64_t const next = step > 0 ? index + 1 : (index < 2 ? 0 : index - 1);
    soft_undo_and_show(*view);
    args.as_object()["index"] = value::make_int(next);
    value_map const empty_context;
    if (command* best = control.find_command(name)) best->run(args, &empty_context);
}

void auto_complete_open_link_command::run(value const&) {
    auto_complete_window* popup = control.auto_complete_popup();
    // A popup pointer alone is not enough: the list must also be shown for its link to open.
    if (popup && control.auto_complete_shown()) popup->open_link();
}

void hide_popup_command::run(value const&) { control.hide_popup(); }
