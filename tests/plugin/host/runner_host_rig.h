#pragma once
// The editor's side of both runners as a test process sets it up: a fresh
// host (the program runs every test in one process, so the main queue is
// emptied of the last host's work) and both runners'
// channels made here, and the launch settings for runner programs kept in
// `root`/bin with the data folders beside them.

#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/main_thread_queue.h"
#include "plugin/host/runner_host_state.h"
#include "plugin/host/runner_supervision.h"
#include "plugin/plugin_runner_table.h"
#include "plugin/transport/runner_channels.h"
#include "plugin/transport/shm_bundle.h"

namespace host_testing {

// False, with `error`, when a channel could not be made.
inline bool fresh_host_with_runner_channels(std::string* error) {
    // Work the last host left queued (a runner's late request, say) is not
    // this host's.
    px_main_work_queue().clear();
    runner_host() = runner_host_state();
    g_stopping_plugin_runners = false;
    shm_bundle::config(plugin_runner_count);
    char const* const suffixes[] = {"-3.3", "-3.14"};
    bool created = true;
    for (uint64_t i = 0; i < plugin_runner_count; ++i) {
        plugin_runner_entry& runner = plugin_runner(i);
        runner.state = runner_none;
        runner.flags = 0;
        runner.process.close();
        runner.suffix = suffixes[i];
        runner.bundle = shm_bundle::init(i);
        created &= create_runner_channels(runner.bundle, unsigned(getpid()), runner.suffix, error);
    }
    return created;
}

inline runner_launch_config launch_config_in(std::filesystem::path const& root) {
    runner_launch_config config;
    config.program_folder = (root / "bin").string();
    config.editor_path = "/opt/editor/corvane_text";
    config.root_paths = {(root / "data").string(), (root / "local").string(), (root / "builtin").string()};
    return config;
}

}  // namespace host_testing
