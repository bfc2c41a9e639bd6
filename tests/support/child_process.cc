/*
 * Runs a program with its output and error on two pipes and gathers both in memory. read_some()
 * does the reading for wait_for_output() and finish(), which repeat it against a deadline. A
 * positive pid means a child not yet reaped, and a descriptor of -1 a closed pipe; the destructor
 * relies on both.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace test_support {

namespace {

// Without a '=' find gives npos and substr keeps the whole entry, so "NAME=value" and "NAME" both
// yield "NAME".
std::string variable_name(std::string const& entry) { return entry.substr(0, entry.find('=')); }

// The steady clock keeps deadlines right when the system time is changed.
int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::vector<std::string> changed_environment(environment_changes const& changes) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) result.emplace_back(*entry);
    for (std::string const& change : changes) {
        std::string const name = variable_name(change);
        // Removing first avoids duplicate names and lets the last change win: "A=1" followed by
        // "A" leaves A unset.
        std::erase_if(result, [&](std::string const& e) { return variable_name(e) == name; });
        if (change.find('=') != std::string::npos) result.push_back(change);
    }
    return result;
}

child_process::child_process(std::vector<std::string> const& argv, environment_changes const& changes) {
    // Must outlive the pointers in envp. Everything is built before the fork, so the child
    // allocates nothing before execve.
    std::vector<std::string> const environment = changed_environment(changes);
    std::vector<char*> args, envp;
    for (std::string const& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (std::string const& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    int out_pipe[2], err_pipe[2];
    // Close-on-exec drops the original pipe ends in the new program; the dup2 copies on 1 and 2 do
    // not inherit the flag.
    if (pipe2(out_pipe, O_CLOEXEC) != 0) return;
    if (pipe2(err_pipe, O_CLOEXEC) != 0) {
        close(out_pipe[0]);
        close(out_pipe[1]);
        return;
    }
    pid = fork();
    if (pid == 0) {
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        int const null_input = open("/dev/null", O_RDONLY);
        if (null_input >= 0) dup2(null_input, 0);
        execve(args[0], args.data(), envp.data());
        // A failed execve shows as exit status 127, while started() is still true. _exit skips the
        // exit handlers and buffers copied from the test.
        _exit(127);
    }
    // While the parent held a write end, its reads would never see the end of the output.
    close(out_pipe[1]);
    close(err_pipe[1]);
    out_fd = out_pipe[0];
    err_fd = err_pipe[0];
    if (pid < 0) {
        close(out_fd);
        close(err_fd);
        out_fd = err_fd = -1;
    }
}

child_process::~child_process() {
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (out_fd >= 0) close(out_fd);
    if (err_fd >= 0) close(err_fd);
}

bool child_process::read_some(int timeout_ms) {
    // poll skips negative descriptors, so a closed pipe can keep its place.
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    if (out_fd < 0 && err_fd < 0) return false;
    int const ready = poll(fds, 2, timeout_ms);
    if (ready < 0 && errno != EINTR) return false;
    char buffer[65536];
    for (int i = 0; i < 2; ++i) {
        // A hang-up counts as ready, because the read that returns 0 is what closes the
        // descriptor.
        if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        ssize_t const n = read(fds[i].fd, buffer, sizeof buffer);
        int& fd = i == 0 ? out_fd : err_fd;
        if (n > 0) {
            (i == 0 ? out_text : err_text).append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            close(fd);
            fd = -1;
        }
    }
    return out_fd >= 0 || err_fd >= 0;
}

bool child_process::wait_for_output(std::string const& text, int timeout_ms) {
    int64_t const give_up = now_ms() + timeout_ms;
    // Searches all text gathered so far, so a match split over two reads is found.
    while (out_text.find(text) == std::string::npos) {
        int64_t const left = give_up - now_ms();
        if (left <= 0 || !read_some(static_cast<int>(left))) return out_text.find(text) != std::string::npos;
    }
    return true;
}

int child_process::finish(int timeout_ms) {
    if (pid <= 0) return -1;
    int64_t const give_up = now_ms() + timeout_ms;
    while (now_ms() < give_up && read_some(static_cast<int>(give_up - now_ms()))) {
    }
    // A pipe still open here usually means the time ran out. The kill comes before the drain,
    // which collects what was already written.
    if (out_fd >= 0 || err_fd >= 0) kill(pid, SIGKILL);
    while (read_some(1000)) {
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Keeps the destructor from signalling a reaped process id; a second finish() returns -1.
    pid = -1;
    if (WIFSIGNALED(status)) {
        signal_number = WTERMSIG(status);
        core = WCOREDUMP(status);
        // SIGKILL, signal 9, gives 137.
        return 128 + signal_number;
    }
    return WEXITSTATUS(status);
}

child_result run_child(std::vector<std::string> const& argv, environment_changes const& changes) {
    child_process child(argv, changes);
    child_result result;
    if (!child.started()) return result;
    result.status = child.finish(120000);
    result.out = child.out();
    result.err = child.err();
    return result;
}

std::string read_until_closed(int fd) {
    std::string text;
    char chunk[4096];
    for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, size_t(n));
    close(fd);
    return text;
}

}  // namespace test_support
