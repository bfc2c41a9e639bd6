/*
 * Keeps the runners' shared state for the life of the process and handles their ends. A kill only
 * terminates the process; the exit handler then does the bookkeeping.
 */
#include "plugin/plugin_runner_table.h"

#include "core/log.h"
#include "core/notification_manager.h"
#include "plugin/transport/shm_bundle.h"

namespace {

plugin_runner_entry runners[plugin_runner_count];

}  // namespace

std::atomic<bool> g_stopping_plugin_runners{false};

// The index is not checked and must be below plugin_runner_count.
plugin_runner_entry& plugin_runner(uint64_t index) { return runners[index]; }

void on_plugin_runner_exit(uint64_t index) {
    if (g_stopping_plugin_runners.load()) return;
    plugin_runner_entry& runner = plugin_runner(index);
    runner.state = runner_dead;
    runner.running = 0;
    // Poisoning ends waits on channels that nobody will answer now.
    if (runner.bundle) runner.bundle->poison_shm_channels();
    std::string const text = "plugin_runner" + runner.suffix +
                             " has exited unexpectedly, some plugin functionality won't be available until Corvane "
                             "Text has been restarted";
    if (has_notification_manager()) notification_manager()->show_error(text);
    else CORVANE_LOG_HERE << text;
}

void kill_plugin_runner(uint64_t index) {
    plugin_runner_entry const& runner = plugin_runner(index);
    // With no running process there is nothing to signal.
    if (runner.running.load()) runner.process.terminate();
}
