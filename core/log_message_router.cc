/*
 * Brings log lines from any thread to the sinks on the main thread. A line logged there is
 * delivered at once; one from another thread is copied into a heap block, posted to the main queue
 * and freed after delivery. Both ways end in deliver, so the sinks and the backlog are touched by
 * one thread and need no lock.
 */
#include "core/log_message_router.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/main_thread_queue.h"
#include "core/thread.h"

namespace {

// One allocation per posted line: this header, then the text bytes.
struct posted_line {
    log_message_router* router;
    log_location where;
    unsigned long len;

    char* text() { return reinterpret_cast<char*>(this + 1); }
};

}  // namespace

log_message_router::log_message_router() { register_log_listener(this); }

log_message_router::~log_message_router() { deregister_log_listener(this); }

void log_message_router::log(log_location const& where, char const* text, unsigned long len) {
    // Direct delivery does not wait for the queue, so a main thread line can reach the sinks
    // before an earlier one that another thread posted.
    if (is_main_thread()) {
        deliver(where, text, len);
        return;
    }
    auto* posted = static_cast<posted_line*>(std::malloc(sizeof(posted_line) + len));
    if (!posted) std::abort();
    posted->router = this;
    posted->where = where;
    posted->len = len;
    // The caller's text is valid only during this call, while the block is read later on the main
    // thread.
    std::memcpy(posted->text(), text, len);
    px_run_on_main_thread(&log_message_router::deliver_posted, posted, 0);
}

void log_message_router::deliver_posted(void* block) {
    auto* posted = static_cast<posted_line*>(block);
    posted->router->deliver(posted->where, posted->text(), posted->len);
    std::free(posted);
}

void log_message_router::deliver(log_location const& where, char const* text, unsigned long len) {
    if (buffering) backlog.push_back(kept_line{where, std::string(text, len)});
    // By index: a sink may add or remove sinks while it runs.
    for (size_t i = 0; i < sinks.size(); ++i) sinks[i]->log(where, text, len);
}

void log_message_router::add_sink(log_listener* sink) { sinks.push_back(sink); }

void log_message_router::remove_sink(log_listener* sink) {
    auto found = std::find(sinks.begin(), sinks.end(), sink);
    if (found != sinks.end()) sinks.erase(found);
}

void log_message_router::replay_backlog(log_listener* sink) {
    // A sink that logs during the replay appends to the backlog. Stopping at the starting size
    // keeps those lines, already delivered when logged, from being replayed too, perhaps without
    // end.
    size_t const present = backlog.size();
    // The size is checked again because the sink may stop the buffering.
    for (size_t i = 0; i < present && i < backlog.size(); ++i) {
        kept_line const& line = backlog[i];
        sink->log(line.where, line.text.data(), line.text.size());
    }
}

void log_message_router::stop_buffering() {
    buffering = false;
    // Swapping with an empty temporary gives the storage back here, which clear() need not do.
    std::deque<kept_line>().swap(backlog);
}
