/*
 * Moves the runners through their states and picks the moment the plug-in system goes online. A
 * ready report sets pending and a loaded report sets loaded; until the system is online, each
 * loaded report makes all_plugin_runners_loaded look at every entry again. Once none is
 * outstanding, loaded runners become online and, the first time only, go_online opens the runners
 * and drains the waiting closures. The runner_host object is shared without a lock, so these calls
 * must stay on one thread.
 */
#include "core/log.h"
#include "plugin/host/runner_events.h"
#include "plugin/host/runner_host_state.h"
#include "plugin/host/runner_supervision.h"
#include "plugin/python_version.h"

namespace {

plugin_runner_entry& entry_of(int version) { return plugin_runner(uint64_t(python_version_to_runner(version))); }

bool counts_as_loaded(plugin_runner_state state) {
    return state == runner_loaded || state == runner_online || state == runner_disabled || state == runner_dead;
}

// The system is online: log it, open the runners, rebuild the command
// tables, tell the runners, then run what waited, in order.
void go_online() {
    CORVANE_LOG_HERE << "plugins loaded";
    for (uint64_t index = 0; index < plugin_runner_count; ++index) {
        plugin_runner_entry& runner = plugin_runner(index);
        // A failed launch leaves running at 0, because closing the channels clears it, so that
        // runner is not opened here.
        if (runner.state.load() != runner_disabled && runner.running.load() == 1) runner.online = 1;
    }
    runner_host_state& host = runner_host();
    if (host.client) host.client->clear_view_and_window_commands();
    plugin_on_api_ready();
    // Set before the closures run: one that calls run_when_plugins_loaded again then has its
    // closure run at once instead of queued.
    host.online = true;
    // Moved to a local because a closure may stop the runners, which clears host.waiting and would
    // destroy the vector being walked.
    std::vector<function<void() &&>> waiting = std::move(host.waiting);
    host.waiting.clear();
    for (function<void() &&>& closure : waiting) std::move(closure)();
}

}  // namespace

runner_host_state& runner_host() {
    static runner_host_state state;
    return state;
}

plugin_runner_state plugin_runner_state_of(int version) { return plugin_runner_state(entry_of(version).state.load()); }

void set_plugin_runner_state(int version, plugin_runner_state state) { entry_of(version).state = state; }

void set_plugin_runner_flag(int version, uint8_t bit) { entry_of(version).flags |= bit; }

bool plugin_runner_has_flag(int version, uint8_t bits) { return (entry_of(version).flags.load() & bits) != 0; }

// The flags are compared whole, so one further bit makes this false, whereas
// plugin_runner_has_flag is content with a single shared bit.
bool plugin_runner_ready_to_load(int version) {
    plugin_runner_entry const& runner = entry_of(version);
    return runner.flags.load() == runner_flag_compressed_packages && runner.state.load() == runner_pending;
}

bool all_plugin_runners_loaded() {
    // A runner's exit posts this call to the main thread, so it can still arrive after the stop.
    if (runner_host().stopped) return false;
    for (uint64_t index = 0; index < plugin_runner_count; ++index) {
        // With 3.3 disabled and 3.14 still pending this returns before changing anything; once
        // 3.14 is loaded, only 3.14 becomes online and 3.3 stays disabled.
        if (!counts_as_loaded(plugin_runner_state(plugin_runner(index).state.load()))) return false;
    }
    bool const first = !runner_host().online;
    for (uint64_t index = 0; index < plugin_runner_count; ++index) {
        plugin_runner_entry& runner = plugin_runner(index);
        if (runner.state.load() == runner_loaded) runner.state = runner_online;
    }
    // A death after the system is online changes nothing more.
    if (first) go_online();
    return true;
}

int count_online_plugin_runners() {
    int count = 0;
    for (uint64_t index = 0; index < plugin_runner_count; ++index)
        count += plugin_runner(index).state.load() == runner_online ? 1 : 0;
    return count;
}

bool plugin_runners_online() { return runner_host().online; }

// The closure runs inside this call when the system is online, so a caller must be ready for its
// effects before the call returns.
void run_when_plugins_loaded(function<void() &&>&& closure) {
    if (plugin_runners_online()) std::move(closure)();
    else runner_host().waiting.push_back(std::move(closure));
}

void api_plugin_runner_ready(uint64_t runner_index) {
    int const version = runner_python_version(runner_index);
    // Stored before the client is told, so the client can already ask plugin_runner_ready_to_load
    // from on_runner_ready.
    set_plugin_runner_state(version, runner_pending);
    if (runner_client* client = runner_host().client) client->on_runner_ready(version);
}

void api_plugin_runner_loaded_plugins(uint64_t runner_index, plugin_command_list const& commands) {
    int const version = runner_python_version(runner_index);
    set_plugin_runner_state(version, runner_loaded);
    // The client gets the commands before the system can go online below, so the waiting closures
    // run after they are handed over.
    if (runner_client* client = runner_host().client) client->set_application_commands(version, commands);
    if (runner_host().online) {
        // A later report (a runner that loaded after the other died): it is
        // online at once.
        plugin_runner_entry& runner = plugin_runner(runner_index);
        runner.state = runner_online;
        if (runner.running.load() == 1) runner.online = 1;
        return;
    }
    all_plugin_runners_loaded();
}

void api_notify_application_commands(uint64_t runner_index, plugin_command_list const& commands) {
    if (runner_client* client = runner_host().client)
        client->set_application_commands(runner_python_version(runner_index), commands);
}
