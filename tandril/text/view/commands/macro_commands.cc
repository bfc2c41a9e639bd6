/*
 * Records, plays and saves macros, each an array of step values. The recorded macro lives in the
 * store behind macro_store(), while file and inline macros arrive through a command's arguments.
 * All of them are played by run_macro_commands, but only file and inline macros go through
 * run_nested, which bounds how deep they may call each other. Whether a recording is under way is
 * asked of the current view's buffer, and the store is not played while it is.
 */
#include "tandril/text/view/commands/macro_commands.h"

#include "core/json_reader.h"
#include "core/log.h"
#include "core/resource_loader.h"
#include "core/string_buffer.h"
#include "core/url_protocol.h"
#include "platform/dialogs/dialog_wrappers.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/commands/command_status.h"
#include "tandril/text/view/commands/macro_recording.h"
#include "tandril/text/view/commands/run_macro_commands.h"
#include "tandril/text/view/commands/save_macro_file.h"
#include "tandril/text/view/macro_store.h"

namespace {

constexpr int macro_nesting_limit = 16;
constexpr unsigned long macro_file_size_limit = 16777216;

// How many file or inline macros are playing inside each other now. A macro
// file that runs itself would otherwise recurse until the stack overflows.
int macro_nesting = 0;

// Plays `steps` one level deeper, or logs and plays nothing at the limit.
void run_nested(text_control_interface& control, value_array const& steps) {
    // The test comes before the count goes up: a call made at depth 15 still plays, as level 16,
    // and a call made at 16 is dropped. The macro that made the dropped call carries on with its
    // next step.
    if (macro_nesting >= macro_nesting_limit) {
        CORVANE_LOG_HERE << "Macro nesting too deep";
        return;
    }
    // The count is shared by all controls, so it must come back down on every path; a return added
    // between these lines would use up a level for good.
    ++macro_nesting;
    run_macro_commands(control, steps);
    --macro_nesting;
}

bool is_recording(text_control_interface& control) {
    // No current view counts as not recording.
    SP<TextBufferView> const& view = control.current_view();
    return view && view->buffer->is_recording_macro();
}

// Only local resources are read: a command list fetched from the network
// must never run.
bool is_local_url(substring url) { return url.begins_with("res://") || url.begins_with("file://"); }

}  // namespace

std::string toggle_record_macro_command::caption(value const&) {
    return is_recording(control) ? "Stop Recording Macro" : "Record Macro";
}

void toggle_record_macro_command::run(value const&) {
    SP<TextBufferView> const view = control.current_view();
    if (!view) return;
    if (view->buffer->is_recording_macro()) stop_macro_recording(*view);
    else start_macro_recording(*view);
}

void run_recorded_macro(text_control_interface& control) {
    // Asked again here because this function can be called directly, without
    // run_macro_command::is_enabled.
    if (is_recording(control)) return;
    // A copy: a step may record or replace the store while it plays.
    value_array const steps = macro_store();
    show_command_status("Running macro with " + command_count_text(steps.size()));
    run_macro_commands(control, steps);
}

bool run_macro_command::is_enabled(value const&) { return !macro_store().empty() && !is_recording(control); }

void run_macro_command::run_text(SP<TextBufferView> const&, value const&) { run_recorded_macro(control); }

void save_macro_command::run_text(SP<TextBufferView> const&, value const&) {
    px_window_t* const window = control.window();
    if (!window || macro_store().empty()) return;
    string_buffer folder;
    if (resource_loader* resources = control.resources()) resources->resolve_path("Packages/User", &folder);
    save_file_dialog(window, {{"Macro", {"corvane-macro"}}}, folder.str(), {}, "corvane-macro",
                     [](path_result const& chosen) {
                         // When no path was chosen, nothing is written.
                         if (chosen.has_value) save_macro_file(chosen.path);
                     });
}

std::string run_macro_file_command::caption(value const& args) {
    std::string file;
    if (!args.get_member("file", &file) || file.empty()) return text_command::caption(args);
    // Keeps the last path part without its last extension: "Packages/User/Wrap.corvane-macro"
    // becomes "Wrap". A leading dot is no extension, so ".wrap" stays whole.
    size_t const slash = file.rfind('/');
    std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    size_t const dot = base.rfind('.');
    if (dot != std::string::npos && dot > 0) base.resize(dot);
    return base;
}

void run_macro_file_command::run_text(SP<TextBufferView> const&, value const& args) {
    std::string url;
    if (!args.get_member("file", &url)) return;
    if (substring(url).begins_with("Packages/")) url = "res://" + url;
    string_buffer text;
    // The order matters: a URL that is not local never reaches read_url. Both failures show the
    // same status.
    if (!is_local_url(url) || !read_url(url, &text, macro_file_size_limit, nullptr)) {
        show_command_status("Unable to open " + url);
        return;
    }
    value steps;
    int line = 0;
    int column = 0;
    char const* message = "";
    std::string const json = text.str();
    if (!parse_value(substring(json), &steps, &line, &column, &message)) {
        CORVANE_LOG_HERE << "Unable to parse macro: " << message << " at " << line << ":" << column;
        return;
    }
    // JSON that parses to something other than an array plays nothing and logs nothing.
    if (steps.kind() == vkARRAY) run_nested(control, steps.as_array());
}

void run_inline_macro_command::run_text(SP<TextBufferView> const&, value const& args) {
    value_array const* steps = nullptr;
    if (!args.get_array_member("commands", &steps)) return;
    run_nested(control, *steps);
}
