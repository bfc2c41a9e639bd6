/*
 * Runs one detached thread per watched process, which blocks until the process ends and then calls
 * back. The thread tries waitpid first, which works for children, and otherwise turns to
 * wait_for_stranger. A heap-allocated monitored_process carries the pid and callback across, and
 * the thread frees it.
 */
#include "core/process_monitor.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "core/owning_file_handle.h"
#include "core/pidfd.h"
#include "core/thread.h"

namespace {

struct monitored_process {
    pid_t pid;
    function<void()> on_exit;
};

// A process that is not our child cannot be waited for. Its pidfd becomes
// readable when it ends; without one, its existence is tested every 10 s.
void wait_for_stranger(pid_t pid) {
    owning_file_handle pidfd(open_pidfd(pid));
    if (pidfd) {
        pollfd watch = {pidfd.fd, POLLIN, 0};
        while (poll(&watch, 1, -1) < 0 && errno == EINTR) {
        }
        return;
    }
    while (kill(pid, 0) == 0 || errno == EPERM) sleep_in_ms(10000);
}

void* watch_process(void* argument) {
    monitored_process* process = static_cast<monitored_process*>(argument);
    set_current_thread_name("process_status");
    for (;;) {
        pid_t const rc = waitpid(process->pid, nullptr, 0);
        if (rc == process->pid) break;
        if (rc < 0 && errno == EINTR) continue;
        // waitpid failed for a reason other than an interruption, such as ECHILD for a process
        // that is not our child.
        wait_for_stranger(process->pid);
        break;
    }
    process->on_exit();
    delete process;
    return nullptr;
}

}  // namespace

bool start_process_monitor_thread(unsigned int pid, function<void()>&& on_exit, std::string* error) {
    monitored_process* process = new monitored_process{pid_t(pid), std::move(on_exit)};
    thread_handle const thread = create_thread(watch_process, process);
    if (!thread) {
        // No thread took ownership, so it is freed here.
        delete process;
        if (error) *error = "thread constructor failed";
        return false;
    }
    detach_thread(thread);
    return true;
}
