#include "runner/runner_state.h"

#include <string_view>

#include "core/thread_queue_runner.h"
#include "core/work_queue.h"
#include "plugin/transport/shm_bundle.h"

std::atomic<bool> g_alive{true};
std::atomic<bool> g_shutting_down{false};
char const* g_runner_version = "3.14";
std::string g_editor_executable_path;

bool runner_is_python33() { return std::string_view(g_runner_version) == "3.3"; }

namespace {

// Made at load, before main, so the thread exists from the start; the exit
// handlers stop and join it.
struct async_queue {
    work_queue queue;
    thread_queue_runner runner{&queue, "thread_queue"};
};
async_queue g_async_queue;

}  // namespace

work_queue& async_work_queue() { return g_async_queue.queue; }

void plugin_shutdown() {
    // Before the channels close, so a call they fail sees it as the end.
    g_shutting_down.store(true, std::memory_order_release);
    if (shm_bundle::size() > 0) shm_bundle::fetch(0)->poison_shm_channels();
    g_alive.store(false);
}
