#include "tandril/text/token/buffer/storage_release.h"

#include <future>

#include "core/thread_queue_runner.h"
#include "core/work_queue.h"
#include "tandril/text/token/storage/token_storage.h"

namespace {

struct release_thread {
    work_queue queue;
    // Started with the first storage freed.
    async_thread_queue_runner runner{&queue, nullptr, "storage_free"};
};

release_thread& shared_release_thread() {
    // Never destroyed: storages may still wait for it while the process ends.
    static release_thread* const made = new release_thread;
    return *made;
}

}  // namespace

void release_storage_later(std::unique_ptr<TokenStorage> storage) {
    if (!storage || storage->size() < storage_freed_in_place_below) return;
    shared_release_thread().queue.push([held = std::move(storage)]() mutable { held.reset(); });
}

void wait_for_released_storages() {
    // The thread frees in the order handed over: past this item, all are.
    std::promise<void> reached;
    std::future<void> done = reached.get_future();
    shared_release_thread().queue.push([&reached] { reached.set_value(); });
    done.wait();
}
