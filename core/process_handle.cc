/*
 * Owns a child by pid and, where possible, by pidfd, and collects its exit status. The waits end
 * in reap, the one place that calls waitid. The timed wait polls the pidfd first, or falls back to
 * polling_wait without one. Once the child is reaped, or waitid fails for good, forget empties the
 * handle, so a stale pid is not used again.
 */
#include "core/process_handle.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/clock.h"
#include "core/pidfd.h"
#include "core/thread.h"

process_handle::process_handle(int pid) {
    // Pids of 0 and below name process groups for kill(); they are never a child.
    if (pid <= 0) return;
    child_pid = pid;
    // A failure leaves -1 here, which sends the other methods down their pid-based paths.
    child_pidfd = open_pidfd(pid);
}

process_handle::process_handle(process_handle&& other) noexcept
    : child_pid(other.child_pid), child_pidfd(other.child_pidfd) {
    // The source must end up empty, or its destructor would wait for the same child and close the
    // same descriptor.
    other.child_pid = -1;
    other.child_pidfd = -1;
}

process_handle& process_handle::operator=(process_handle&& other) {
    if (this != &other) {
        // Either outcome of this blocking wait empties the handle, so the old pidfd is closed
        // before it is overwritten.
        if (child_pid != -1) wait(nullptr);
        child_pid = other.child_pid;
        child_pidfd = other.child_pidfd;
        other.child_pid = -1;
        other.child_pidfd = -1;
    }
    return *this;
}

process_handle::~process_handle() {
    if (child_pid != -1) wait(nullptr);
}

int process_handle::release() {
    int const pid = child_pid;
    forget();
    return pid;
}

void process_handle::close() { forget(); }

void process_handle::forget() {
    if (child_pidfd != -1) ::close(child_pidfd);
    child_pid = -1;
    child_pidfd = -1;
}

void process_handle::terminate() const {
    // Through the pidfd the signal cannot reach a process that took over the
    // pid of a child already reaped: that fails with ESRCH instead.
    if (child_pidfd != -1) {
        // The handle keeps the child after the signal; it still has to be reaped.
        send_signal_to_pidfd(child_pidfd, SIGKILL);
    } else if (child_pid != -1) {
        kill(child_pid, SIGKILL);
    }
}

process_handle::reap_outcome process_handle::reap(bool block, int* status) {
    if (child_pid == -1) return reap_outcome::failed;
    siginfo_t info;
    for (;;) {
        // With WNOHANG, waitid also returns 0 when the child is still running. Clearing info first
        // lets si_pid == 0 tell that case apart.
        std::memset(&info, 0, sizeof info);
        int const options = WEXITED | (block ? 0 : WNOHANG);
        int const rc = child_pidfd != -1 ? waitid(P_PIDFD, id_t(child_pidfd), &info, options)
                                         : waitid(P_PID, id_t(child_pid), &info, options);
        if (rc == 0) break;
        if (errno == EINTR) continue;
        // Typically ECHILD: someone else reaped it, and the pid means nothing now.
        forget();
        return reap_outcome::failed;
    }
    if (info.si_pid == 0) return reap_outcome::running;
    // An exit code of 3 gives 3; death by SIGKILL (9) gives 128 + 9 = 137.
    if (status) *status = info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
    forget();
    return reap_outcome::reaped;
}

bool process_handle::wait(int* status) { return reap(true, status) == reap_outcome::reaped; }

int process_handle::wait(int timeout_ms, int* status) {
    if (child_pid == -1) return process_wait_failed;
    if (child_pidfd == -1) return polling_wait(timeout_ms, status);
    int64_t const deadline = time_now_milliseconds() + timeout_ms;
    for (;;) {
        pollfd watch = {child_pidfd, POLLIN, 0};
        // Recomputed each round, so a poll interrupted by a signal does not restart the full
        // timeout. A negative timeout waits without limit.
        int64_t const left = timeout_ms < 0 ? -1 : std::max<int64_t>(0, deadline - time_now_milliseconds());
        int const rc = poll(&watch, 1, int(left));
        // A readable pidfd means the child has ended, so the blocking wait has only to collect it.
        if (rc > 0) return wait(status) ? process_ended : process_wait_failed;
        if (rc == 0) return process_wait_timed_out;
        if (errno != EINTR) return process_wait_failed;
    }
}

int process_handle::polling_wait(int timeout_ms, int* status) {
    int64_t const deadline = time_now_milliseconds() + timeout_ms;
    // A timeout of 200 ms checks every 20 ms; 1000 ms would give 100 and is capped at 50.
    int const interval = std::clamp(timeout_ms / 10, 10, 50);
    bool deadline_passed = false;
    for (;;) {
        switch (reap(false, status)) {
        case reap_outcome::reaped:
            return process_ended;
        case reap_outcome::failed:
            return process_wait_failed;
        case reap_outcome::running:
            break;
        }
        // Tested after reap, so a child that ends during the last sleep is still reported as
        // ended.
        if (deadline_passed) return process_wait_timed_out;
        sleep_in_ms(interval);
        deadline_passed = time_now_milliseconds() > deadline;
    }
}
