#include "core/thread_queue_runner.h"

#include <cstring>
#include <utility>

namespace {

// Thread names are copied, so callers may pass a temporary string.
void copy_name(char (&to)[16], char const* name) {
    std::strncpy(to, name ? name : "", sizeof to - 1);
    to[sizeof to - 1] = '\0';
}

struct thread_start {
    basic_queue_runner* runner;
    ref_counted* owner;
    char name[16];
};

// The runner may be gone once run() returns; only the start record is used
// after that.
void* run_thread(void* argument) {
    auto* start = static_cast<thread_start*>(argument);
    set_current_thread_name(start->name);
    start->runner->run();
    if (start->owner) start->owner->release();
    delete start;
    return nullptr;
}

thread_handle start_thread(basic_queue_runner* runner, ref_counted* owner, char const* name) {
    auto* start = new thread_start{runner, owner, {}};
    copy_name(start->name, name);
    thread_handle thread = create_thread(run_thread, start);
    if (!thread) delete start;
    return thread;
}

}  // namespace

thread_queue_runner::thread_queue_runner(work_queue* queue, char const* name)
    : basic_queue_runner(queue, attach_later{}) {
    thread = start_thread(this, nullptr, name);
    attach();
}

thread_queue_runner::~thread_queue_runner() {
    detach();
    shutdown();
}

void thread_queue_runner::shutdown() {
    stop_running();
    item_added();
    if (is_current_thread()) return;
    if (thread) join_thread(std::exchange(thread, 0));
}

async_thread_queue_runner::async_thread_queue_runner(work_queue* queue, ref_counted* owner_, char const* name_)
    : basic_queue_runner(queue, attach_later{}), owner(owner_) {
    if (owner) owner->retain();
    copy_name(name, name_);
    attach();
}

async_thread_queue_runner::~async_thread_queue_runner() {
    detach();
    if (is_running()) async_shutdown();
}

void async_thread_queue_runner::item_added() {
    {
        lock_guard hold(&start_lock);
        if (!thread && is_running()) thread = start_thread(this, owner, name);
    }
    basic_queue_runner::item_added();
}

bool async_thread_queue_runner::started() {
    lock_guard hold(&start_lock);
    return thread != 0;
}

void async_thread_queue_runner::stop(bool join) {
    if (!is_running()) return;
    // The thread drops its reference on `owner` when it ends, which may take
    // this runner with it; our own reference keeps both until we are done.
    ref_counted* const keep = owner;
    if (keep) keep->retain();
    stop_running();
    // No thread starts after this: item_added() checks `running` under the lock.
    thread_handle ended;
    {
        lock_guard hold(&start_lock);
        ended = std::exchange(thread, 0);
    }
    if (ended) {
        bool const own_thread = is_current_thread();
        basic_queue_runner::item_added();
        if (join && !own_thread) {
            join_thread(ended);
        } else {
            detach_thread(ended);
        }
    } else if (keep) {
        keep->release();  // the reference no thread took over
    }
    if (keep) keep->release();
}
