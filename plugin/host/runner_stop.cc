/*
 * Shuts the runners down in two stages: stop_plugin_runners closes the channels and drops the
 * shared state, and the reaping call then deals with the processes. The stopping flag is raised
 * before plugin_shutdown, so the exits that follow are not handled as deaths by the exit watch.
 */
#include <unistd.h>

#include "plugin/host/runner_events.h"
#include "plugin/host/runner_host_state.h"
#include "plugin/host/runner_supervision.h"
#include "plugin/transport/runner_channels.h"
#include "plugin/transport/shm_bundle.h"

namespace {

// Applies to each wait, so a runner that must be terminated can take 2000 ms, and two such runners
// 4000 ms.
constexpr int reap_wait_ms = 1000;

}  // namespace

void close_plugin_runner_channels(uint64_t runner_index) {
    plugin_runner_entry& runner = plugin_runner(runner_index);
    runner.online = 0;
    if (runner.bundle) runner.bundle->poison_shm_channels();
    // Poisoned, its blocked read fails and the reader ends.
    if (runner.reader) {
        join_thread(runner.reader);
        runner.reader = 0;
    }
    // Comes after the join, since the reader may use the channels until it ends.
    if (runner.bundle) destroy_runner_channels(runner.bundle, unsigned(getpid()), runner.suffix);
    runner.running = 0;
}

void stop_plugin_runners() {
    runner_host_state& host = runner_host();
    // Makes a second call harmless, so the reaping call may follow an earlier plain stop.
    if (host.stopped) return;
    host.stopped = true;
    g_stopping_plugin_runners = true;
    plugin_shutdown();
    for (uint64_t index = 0; index < plugin_runner_count; ++index) close_plugin_runner_channels(index);
    host.client = nullptr;
    host.waiting.clear();
}

void stop_and_reap_plugin_runners() {
    stop_plugin_runners();
    for (uint64_t index = 0; index < plugin_runner_count; ++index) {
        process_handle& process = plugin_runner(index).process;
        // Empty when no spawn succeeded, as for a disabled runner.
        if (!process) continue;
        if (process.wait(reap_wait_ms, nullptr) == process_ended) continue;
        process.terminate();
        process.wait(reap_wait_ms, nullptr);
    }
}

bool plugin_runners_stopped() { return runner_host().stopped; }

runner_client* plugin_runner_client() { return runner_host().client; }
