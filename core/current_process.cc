/*
 * Wraps the Unix and Linux calls that report on the running process, end it or lower its priority.
 */
#include "core/current_process.h"

#include <sys/syscall.h>
#include <unistd.h>

#include "core/log.h"

namespace {

// From the kernel's ioprio.h, which has no user-space header.
constexpr int ioprio_who_process = 1;
constexpr int ioprio_class_shift = 13;
constexpr int ioprio_class_best_effort = 2;
constexpr int ioprio_lowest_level = 7;

}  // namespace

int current_pid() { return getpid(); }

bool is_elevated() { return geteuid() == 0; }

void terminate_current_process(int status) { _exit(status); }

void set_current_process_background_priority() {
    int ignored = nice(5);
    (void)ignored;
    // The class sits above 13 bits of level: 2 << 13 | 7 is 16391.
    int const priority = ioprio_class_best_effort << ioprio_class_shift | ioprio_lowest_level;
    if (syscall(SYS_ioprio_set, ioprio_who_process, getpid(), priority) != 0)
        CORVANE_LOG_HERE << "ioprio_set call failed";
}
