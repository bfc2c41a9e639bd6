#include <unistd.h>

#include <string>
#include <vector>

#include "core/log.h"
#include "core/main_thread_queue.h"
#include "core/process_monitor.h"
#include "core/spawn_process.h"
#include "plugin/host/runner_host_state.h"
#include "plugin/host/runner_listened_hooks.h"
#include "plugin/host/runner_supervision.h"
#include "plugin/python_version.h"
#include "plugin/runner_request_reader.h"

namespace {

runner_launch_config g_launch;

// The runner at `index` ended (its "process_status" thread): unless the
// editor is stopping, it is dead, and its death may be what the system was
// waiting for to go online.
void on_runner_exit(uint64_t index) {
    if (g_stopping_plugin_runners.load()) return;
    on_plugin_runner_exit(index);
    px_run_on_main_thread([] { all_plugin_runners_loaded(); }, 0);
}

std::vector<std::string> runner_arguments(int version, std::string const& program) {
    std::vector<std::string> args = {program, std::to_string(unsigned(getpid())), g_launch.editor_path,
                                     g_launch.crash_handler_id};
    if (version == python_3_14)
        args.push_back(plugin_runner_state_of(python_3_3) == runner_disabled ? "true" : "false");
    args.insert(args.end(), g_launch.root_paths.begin(), g_launch.root_paths.end());
    return args;
}

}  // namespace

void start_plugin_runners(runner_client* client, runner_launch_config config, bool enable_3_3) {
    runner_host().client = client;
    g_launch = std::move(config);
    if (enable_3_3) {
        launch_plugin_runner(python_3_3);
    } else {
        close_plugin_runner_channels(0);
        set_plugin_runner_state(python_3_3, runner_disabled);
        client->on_runner_disabled(python_3_3);
    }
    launch_plugin_runner(python_3_14);
}

bool launch_plugin_runner(int version) {
    uint64_t const index = uint64_t(python_version_to_runner(version));
    plugin_runner_entry& runner = plugin_runner(index);
    // The reader blocks on the still empty channel until the child writes.
    runner.reader = start_runner_request_reader(index);
    std::string const program = g_launch.program_folder + "/plugin_runner" + runner.suffix;
    std::vector<std::string> const args = runner_arguments(version, program);
    std::vector<char const*> argv;
    for (std::string const& arg : args) argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    // The editor's own environment and standard streams: plug-ins rely on
    // PATH, HOME and the display.
    auto spawned = spawn_process(program.c_str(), argv.data(), process_environment(), nullptr, nullptr, nullptr,
                                 nullptr, 0);
    if (!spawned) {
        runner.state = runner_dead;
        CORVANE_LOG_HERE << "unable to launch plugin_runner" << runner.suffix << ": " << spawned.error().message;
        close_plugin_runner_channels(index);
        return false;
    }
    runner.process = std::move(spawned.value());
    forget_runner_listened_hooks(index);
    runner.running = 1;
    runner.state = runner_started;
    start_process_monitor_thread(unsigned(runner.process.pid()), [index] { on_runner_exit(index); });
    return true;
}
