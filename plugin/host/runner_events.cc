/*
 * Sends numbered events to the plug-in runners, to one chosen by version or to each in turn. A
 * version is first mapped to a runner index, and a runner whose running flag is not 1 is passed
 * over. Events without a result go through send_void; the others use send_helper's optional
 * answer, where a missing one becomes 0 or is skipped.
 */
#include "plugin/host/runner_events.h"

#include <cstdint>

#include "plugin/host/runner_listened_hooks.h"
#include "plugin/plugin_runner_table.h"
#include "plugin/python_version.h"
#include "plugin/transport/send_helper.h"

namespace {

// These numbers go out with the messages, so a value cannot be changed on this side alone.
enum : uint32_t {
    event_shutdown = 1,
    event_load_finished = 3,
    event_on_api_ready = 4,
    event_get_profiling_data = 5,
    event_exec_string = 6,
    event_reload_plugin = 40,
    event_reload_plugin_blocking = 41,
    event_unload_plugin = 42,
    event_update_compressed_packages = 43,
    event_create_application_commands = 44,
    event_object_dec_ref = 47,
};

// The runner of `version` when it is running, else -1.
int64_t running_runner(int version) {
    int const index = python_version_to_runner(version);
    // The index is tested first, so that a negative one is never cast to a huge unsigned index.
    // The flag can change right after this check, which is why senders still look at the result of
    // the send.
    if (index < 0 || plugin_runner(uint64_t(index)).running.load() != 1) return -1;
    return index;
}

// The runner it was written to, else -1.
template <typename... Args>
int64_t send_void(int version, uint32_t event_id, Args const&... args) {
    int64_t const index = running_runner(version);
    // A failed write gives -1 just like a runner that is not running, so a result of 0 or more
    // means the message was written.
    if (index < 0 || !send_helper<void>(event_id, uint64_t(index)).send_message(args...)) return -1;
    return index;
}

// send_void takes a version, so each index is turned into its version and mapped back there. Its
// result is dropped: one runner that cannot be reached does not keep the event from the rest.
template <typename... Args>
void broadcast_void(uint32_t event_id, Args const&... args) {
    for (uint64_t index = 0; index < plugin_runner_count; ++index) send_void(runner_python_version(index), event_id, args...);
}

int send_forced(int version, uint32_t event_id, std::string const& module_name) {
    int64_t const index = running_runner(version);
    if (index < 0) return 0;
    send_helper<int32_t> call(event_id, uint64_t(index));
    // Must be set before send_message, or a runner that is still loading would not get the call.
    call.force_send = true;
    // A 0 may be the runner's own answer or mean that there was none; callers cannot tell the two
    // apart.
    return call.send_message(module_name).value_or(0);
}

}  // namespace

void plugin_shutdown() { broadcast_void(event_shutdown); }

void plugin_load_finished(int version) { send_void(version, event_load_finished); }

void plugin_on_api_ready() {
    for (uint64_t index = 0; index < plugin_runner_count; ++index) {
        if (plugin_runner(index).running.load() != 1) continue;
        // This event has an int32_t answer, so it cannot go through broadcast_void even though the
        // answer is not used.
        send_helper<int32_t>(event_on_api_ready, index).send_message();
    }
}

std::vector<plugin_api::profile_data_t> plugin_get_profiling_data() {
    std::vector<plugin_api::profile_data_t> records;
    for (uint64_t index = 0; index < plugin_runner_count; ++index) {
        if (plugin_runner(index).running.load() != 1) continue;
        std::optional<std::vector<plugin_api::profile_data_t>> answer =
            send_helper<std::vector<plugin_api::profile_data_t>>(event_get_profiling_data, index).send_message();
        // A runner without an answer adds nothing, and the records of the others are still
        // returned.
        if (answer) records.insert(records.end(), answer->begin(), answer->end());
    }
    return records;
}

int plugin_exec_string(int version, std::string const& text) {
    int64_t const index = running_runner(version);
    if (index < 0) return 0;
    return send_helper<int32_t>(event_exec_string, uint64_t(index)).send_message(text).value_or(0);
}

void plugin_reload_plugin(int version, std::string const& module_name) {
    int64_t const index = send_void(version, event_reload_plugin, module_name);
    // Noted only when the message was written, and under the runner's index rather than its
    // version.
    if (index >= 0) note_runner_reload_sent(uint64_t(index));
}

int plugin_reload_plugin_blocking(int version, std::string const& module_name) {
    return send_forced(version, event_reload_plugin_blocking, module_name);
}

int plugin_unload_plugin(int version, std::string const& module_name) {
    return send_forced(version, event_unload_plugin, module_name);
}

void plugin_update_compressed_packages(int version, std::vector<std::string> const& paths) {
    send_void(version, event_update_compressed_packages, paths);
}

void plugin_create_application_commands() { broadcast_void(event_create_application_commands); }

void plugin_object_dec_ref(int version, plugin_api::object_id object) {
    // The result is dropped: when the runner is not running, the release is neither queued nor
    // tried again.
    send_void(version, event_object_dec_ref, object);
}

