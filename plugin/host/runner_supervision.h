#pragma once
// The editor's supervision of its two plug-in runners: their launch, the
// lifecycle requests by which each reports ready (1) and loaded (2), the
// moment the plug-in system goes online, and the stop at exit. All on the
// main thread, except the exit watch of each child.
//
// The system goes online once each runner is loaded, disabled or dead: a
// runner that dies before it reports loaded keeps its own packages
// unloaded but never holds the other runner, or the work queued for that
// moment, back.

#include <string>
#include <vector>

#include "core/function.h"
#include "plugin/host/runner_client.h"
#include "plugin/plugin_runner_table.h"

struct runner_launch_config {
    // Where plugin_runner-3.3 and plugin_runner-3.14 are: the editor's own
    // folder.
    std::string program_folder;
    // What the runners are told of the editor.
    std::string editor_path;
    std::string crash_handler_id;
    // The data, local data and built-in packages folders.
    std::vector<std::string> root_paths;
};

// Launches the 3.3 runner when enabled, otherwise closes its channels,
// marks it disabled and tells the client; then launches the 3.14 runner.
// The client is not owned and must stay until stop_plugin_runners.
void start_plugin_runners(runner_client* client, runner_launch_config config, bool enable_3_3);
// Starts the runner's reader, spawns it and watches its exit. A failed
// spawn makes it dead, is logged and closes its channels; false then.
bool launch_plugin_runner(int version);

// The states and flags by version number (1 or 2).
plugin_runner_state plugin_runner_state_of(int version);
void set_plugin_runner_state(int version, plugin_runner_state state);
void set_plugin_runner_flag(int version, uint8_t bit);
bool plugin_runner_has_flag(int version, uint8_t bits);
// Flags exactly the package list sent, and state "pending".
bool plugin_runner_ready_to_load(int version);

// True once each runner is loaded, disabled or dead; then every loaded one
// is marked online. Changes nothing otherwise.
bool all_plugin_runners_loaded();
int count_online_plugin_runners();
bool plugin_runners_online();
// Runs the closure at once when the system is online, otherwise queues it
// for that moment.
void run_when_plugins_loaded(function<void() &&>&& closure);

// Requests 1, 2 and 280 of the runner at `runner_index`.
void api_plugin_runner_ready(uint64_t runner_index);
void api_plugin_runner_loaded_plugins(uint64_t runner_index, plugin_command_list const& commands);
void api_notify_application_commands(uint64_t runner_index, plugin_command_list const& commands);

// Poisons the runner's channels, joins its reader and removes the names.
void close_plugin_runner_channels(uint64_t runner_index);
// Sends event 1 to the running runners, closes both runners' channels and
// forgets the client; requests still queued are dropped from then on.
void stop_plugin_runners();
// stop_plugin_runners, then waits up to 1 s for each runner and kills one
// still running, waiting up to 1 s more.
void stop_and_reap_plugin_runners();
// Set from stop_plugin_runners on.
bool plugin_runners_stopped();
// The client while the runners are up, else null.
runner_client* plugin_runner_client();
