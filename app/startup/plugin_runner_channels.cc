/*
 * Gives each plug-in runner its suffix, its shared-memory bundle and its channels, then installs
 * the transport that uses them. The transport is set only after all channels exist, so a failure
 * leaves none installed.
 */
#include "app/startup/plugin_runner_channels.h"

#include <unistd.h>

#include "core/clock.h"
#include "plugin/editor_transport_side.h"
#include "plugin/host/host_request_dispatch.h"
#include "plugin/plugin_runner_table.h"
#include "plugin/reply_wait_limits.h"
#include "plugin/reply_watchdog.h"
#include "plugin/transport/runner_channels.h"
#include "plugin/transport/shm_bundle.h"

namespace {

// The index is the runner's number in the table, so the order matters.
char const* const runner_suffixes[plugin_runner_count] = {"-3.3", "-3.14"};

void destroy_channels(uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) {
        plugin_runner_entry& runner = plugin_runner(i);
        if (runner.bundle) destroy_runner_channels(runner.bundle, unsigned(getpid()), runner.suffix);
    }
}

}  // namespace

bool init_plugin_runner_channels(std::string* error) {
    // The number of bundles is set before the first one is initialised.
    shm_bundle::config(plugin_runner_count);
    for (uint64_t i = 0; i < plugin_runner_count; ++i) {
        plugin_runner_entry& runner = plugin_runner(i);
        // Stored before the channels are made, because destroy_channels reads suffix and bundle
        // back from the entry. The process id must also be the same in both calls.
        runner.suffix = runner_suffixes[i];
        runner.bundle = shm_bundle::init(i);
        if (!create_runner_channels(runner.bundle, unsigned(getpid()), runner.suffix, error)) {
            // If runner 1 fails, i is 1 and runner 0 is taken down.
            destroy_channels(i);
            return false;
        }
    }
    // Both live as long as the process, which ends in _exit.
    auto* watchdog = new reply_watchdog(&time_now_milliseconds, reply_watchdog_poll_ms);
    set_transport_side(new editor_transport_side(&dispatch_host_request, watchdog));
    return true;
}
