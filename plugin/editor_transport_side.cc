#include "plugin/editor_transport_side.h"

#include "plugin/plugin_runner_table.h"
#include "plugin/reply_watchdog.h"
#include "plugin/transport/shm_bundle.h"

void editor_transport_side::handle_protocol_message(uint64_t runner_index, string_buffer const& message) {
    handler(runner_index, message);
}

bool editor_transport_side::connection_enabled(uint64_t runner_index) {
    plugin_runner_entry const& runner = plugin_runner(runner_index);
    return runner.running.load() == 1 && runner.online.load();
}

shm_channel* editor_transport_side::call_channel(shm_bundle* bundle) { return bundle->write_channel; }

void editor_transport_side::wait_read_starts(shm_bundle const& bundle, reply_entry const& entry) {
    if (watchdog) watchdog->arm(bundle.index, entry.message_id);
}

void editor_transport_side::wait_read_ends() {
    if (watchdog) watchdog->disarm();
}
