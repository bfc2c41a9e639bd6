#pragma once
// Wakes the GLib loop when something is posted to a work queue, through one
// pipe. The pipe holds at most one byte: the first post after everything was
// acknowledged writes it, and the last acknowledgement reads it back, so a
// burst of posts costs one system call on the posting side.

#include <atomic>

#include "core/work_queue.h"

class pipe_work_queue_runner final : public work_queue_runner {
public:
    // Attaches itself to the queue. Takes the two ends of one pipe.
    pipe_work_queue_runner(work_queue& queue, int read_fd, int write_fd);
    // Closes the read end, then the write end. Detach it from the queue first.
    ~pipe_work_queue_runner() override;

    // Any thread.
    void item_added() override;
    // Main thread, once per wake-up the loop handles.
    void acknowledge_wakeup();

    int read_end() const { return read_fd; }
    int pending_wakeups() const { return pending.load(std::memory_order_relaxed); }

private:
    int const read_fd;
    int const write_fd;
    std::atomic<int> pending{0};
};
