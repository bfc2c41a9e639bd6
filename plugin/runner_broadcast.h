#pragma once
// Events whose answers the editor keeps per runner (45 and 46, the window's
// and a view's plug-in commands; 5, the profiling data): one send to each
// running runner, runner 0 first, each waited for before the next. A slot
// stays empty when its runner is not running, the connection test refused
// the send, or no answer came.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "plugin/plugin_runner_table.h"
#include "plugin/transport/api_records.h"
#include "plugin/transport/send_helper.h"

template <typename T, typename... Args>
std::pair<T, T> broadcast_per_runner(uint32_t event_id, Args const&... args) {
    std::pair<T, T> slots;
    for (uint64_t index = 0; index < plugin_runner_count; ++index) {
        if (plugin_runner(index).running.load() != 1) continue;
        std::optional<T> answer = send_helper<T>(event_id, index).send_message(args...);
        if (answer) (index == 0 ? slots.first : slots.second) = std::move(*answer);
    }
    return slots;
}

// The (object, name) pairs of plug-in commands one runner answered.
using runner_commands = std::vector<std::pair<plugin_api::object_id, std::string>>;

// Events 45 and 46, with the window's or the view's id.
inline std::pair<runner_commands, runner_commands> broadcast_command_event(uint32_t event_id, uint32_t id) {
    return broadcast_per_runner<runner_commands>(event_id, id);
}
