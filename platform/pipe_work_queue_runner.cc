#include "platform/pipe_work_queue_runner.h"

#include <unistd.h>

pipe_work_queue_runner::pipe_work_queue_runner(work_queue& queue, int read_fd, int write_fd)
    : read_fd(read_fd), write_fd(write_fd) {
    queue.attach_runner(this);
}

pipe_work_queue_runner::~pipe_work_queue_runner() {
    close(read_fd);
    close(write_fd);
}

// A failed write or read changes nothing: the count alone decides when the
// next byte is written.
void pipe_work_queue_runner::item_added() {
    if (pending.fetch_add(1, std::memory_order_acq_rel) == 0) {
        char const byte = 0;
        [[maybe_unused]] ssize_t written = write(write_fd, &byte, 1);
    }
}

void pipe_work_queue_runner::acknowledge_wakeup() {
    if (pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        char byte;
        [[maybe_unused]] ssize_t got = read(read_fd, &byte, 1);
    }
}
