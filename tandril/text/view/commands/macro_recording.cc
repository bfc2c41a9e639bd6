/*
 * Starts and stops a recording on a view's buffer and turns the command strings it collected into
 * steps in the macro store. Each string is split into a name and arguments, which become the
 * "command" and "args" members of one step, in recorded order.
 */
#include "tandril/text/view/commands/macro_recording.h"

#include <vector>

#include "core/command_string.h"
#include "core/log.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/commands/command_status.h"
#include "tandril/text/view/macro_store.h"

std::string command_count_text(size_t count) {
    return std::to_string(count) + (count == 1 ? " command" : " commands");
}

void start_macro_recording(TextBufferView& view) {
    show_command_status("Starting to record macro...");
    view.buffer->begin_macro_recording();
}

void stop_macro_recording(TextBufferView& view) {
    TextBuffer& buffer = *view.buffer;
    if (!buffer.is_recording_macro()) return;
    std::vector<std::string> const recorded = buffer.end_macro_recording();
    // Returns before the store is cleared, so a recording that caught nothing leaves the earlier
    // macro playable.
    if (recorded.empty()) {
        show_command_status("Stopped recording macro");
        return;
    }
    value_array& store = macro_store();
    store.clear();
    for (std::string const& command_string : recorded) {
        substring name;
        value args;
        if (!parse_command_string(substring(command_string), &name, &args)) {
            CORVANE_LOG_HERE << "Unable to parse command";
            // A string that does not parse costs only its own step; the rest are still stored.
            continue;
        }
        value_map step;
        step.emplace("command", value(name));
        step.emplace("args", std::move(args));
        store.push_back(value(std::move(step)));
    }
    show_command_status("Recorded macro with " + command_count_text(recorded.size()));
}
