/*
 * Lets a plug-in run a command by name on one view and read back the commands in its buffer's undo
 * history. Both sides use the text form of a command: a run is logged in that form, and a history
 * record holds it and is parsed back into name and arguments.
 */
#include "plugin/host/view_command_requests.h"

#include "core/command_string.h"
#include "core/log.h"
#include "core/value_map.h"
#include "plugin/api_log.h"
#include "plugin/host/find_view_by_id.h"
#include "plugin/host/find_view_command.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "ui/commands/command.h"

int32_t api_view_run_command(uint32_t view_id, std::string const& name, value const& args) {
    tandril_text_control* control = find_control_by_id(view_id);
    if (!control) return 0;
    // Logged before the lookup, so a name that matches no command, or a disabled one, still shows
    // in the log.
    if (api_get_log_commands()) log_helper() << "command: " << format_command_string(substring(name), args);
    command* found = find_view_command(*control, substring(name));
    value_map const context;
    if (found && found->is_enabled(args, &context)) found->run(args, &context);
    return 0;
}

std::tuple<std::string, value, int32_t> api_view_command_history(uint32_t view_id, int32_t index,
                                                                 bool modifying_only) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return {};
    undo_command_record const record = view->buffer->command_history(index, modifying_only);
    // A repeat count of 0 stands for no entry at this index, so there is no text to parse.
    if (record.repeat == 0) return {};
    substring name;
    value args;
    parse_command_string(substring(record.command), &name, &args);
    return {name.str(), std::move(args), int32_t(record.repeat)};
}
