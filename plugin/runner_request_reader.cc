/*
 * Carries a runner's requests from its channel to the main thread. The message is released by the
 * reader, travels as a raw pointer in the queued function, and is owned again only when it is
 * served.
 */
#include "plugin/runner_request_reader.h"

#include <memory>

#include "core/main_thread_queue.h"
#include "core/string_buffer.h"
#include "plugin/plugin_runner_table.h"
#include "plugin/reply_wait_limits.h"
#include "plugin/transport/shm_bundle.h"
#include "plugin/transport/transport_side.h"

namespace {

// Polls before the reader parks.
constexpr int reader_spin_count = 10;

void post_request(uint64_t runner_index, string_buffer* message, int delay_ms) {
    px_run_on_main_thread([runner_index, message] { dispatch_or_defer_runner_request(runner_index, message); },
                          delay_ms);
}

void* read_requests(void* argument) {
    // The index itself is packed into the thread's pointer argument; nothing is dereferenced or
    // freed.
    auto const runner_index = reinterpret_cast<uint64_t>(argument);
    plugin_runner_entry const& runner = plugin_runner(runner_index);
    set_current_thread_name(("shm_reader" + runner.suffix).c_str());
    shm_bundle* bundle = runner.bundle;
    for (;;) {
        // A new buffer is needed each time, because the queued function still uses the one before.
        auto message = std::make_unique<string_buffer>();
        if (!shm_read(bundle->async_read_channel, message.get(), reader_spin_count, 0)) break;
        post_request(runner_index, message.release(), 0);
    }
    // After a failed read, poisoning lets other users of the bundle's channels stop waiting.
    bundle->poison_shm_channels();
    return nullptr;
}

}  // namespace

thread_handle start_runner_request_reader(uint64_t runner_index) {
    return create_thread(&read_requests, reinterpret_cast<void*>(runner_index));
}

void dispatch_or_defer_runner_request(uint64_t runner_index, string_buffer* message) {
    if (g_main_thread_wait_count != 0) {
        // Ownership passes to the new task. During a 1200 ms wait, a request arriving at its start
        // is tried at about 0, 500, 1000 and 1500 ms.
        post_request(runner_index, message, deferred_request_retry_ms);
        return;
    }
    std::unique_ptr<string_buffer> const owned(message);
    current_transport_side()->handle_protocol_message(runner_index, *owned);
}
