/*
 * Starts a program with its standard input and output joined to pipes, then feeds and drains both
 * from one poll loop until the output ends, and reaps it. run_python and have_program are built on
 * run_command. When the pipes or the spawn fail, the result keeps its initial status of -1 and
 * empty output.
 */
#include "tests/support/oracle.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

extern char** environ;

namespace test_support {

command_output run_command(std::vector<std::string> const& argv, std::string const& input) {
    command_output result;
    int in_pipe[2], out_pipe[2];
    // Close-on-exec keeps the original descriptors out of the child, while the copies made as 0
    // and 1 survive. A child still holding the write end of its own input would never see that
    // input end.
    if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0) return result;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);

    std::vector<char*> args;
    for (auto const& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up the child's ends; an open write end here would keep the read below from
    // ever reporting the end of the output.
    close(in_pipe[0]);
    close(out_pipe[1]);
    if (rc != 0) {
        close(in_pipe[1]);
        close(out_pipe[0]);
        return result;
    }

    // Feed the input and drain the output together, so neither side blocks:
    // the write end is non-blocking, so a child that answers before it has
    // read everything cannot stall us on a full pipe.
    signal(SIGPIPE, SIG_IGN);
    fcntl(in_pipe[1], F_SETFL, fcntl(in_pipe[1], F_GETFL) | O_NONBLOCK);
    size_t written = 0;
    // With nothing to send, closing at once lets a child that reads its input see the end of it.
    if (input.empty()) close(in_pipe[1]);
    bool in_open = !input.empty();
    char buf[65536];
    for (;;) {
        // poll ignores a negative descriptor, so once the input is closed only the output is
        // waited for.
        pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {in_open ? in_pipe[1] : -1, POLLOUT, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Error and hang-up count as well: when the child has closed its input, the write fails,
        // feeding stops and the loop goes on collecting output.
        if (in_open && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t n = write(in_pipe[1], input.data() + written, input.size() - written);
            if (n > 0) written += size_t(n);
            bool const failed = n < 0 && errno != EAGAIN && errno != EINTR;
            if (failed || written == input.size()) {
                close(in_pipe[1]);
                in_open = false;
            }
        }
        // A hang-up may arrive with output still in the pipe, so reading goes on until read
        // returns 0.
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            ssize_t n = read(out_pipe[0], buf, sizeof buf);
            if (n > 0) {
                result.out.append(buf, size_t(n));
            } else if (n == 0 || errno != EINTR) {
                break;
            }
        }
    }
    if (in_open) close(in_pipe[1]);
    close(out_pipe[0]);

    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by signal 9 gives 137, as a shell would report it.
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::string run_python(std::string const& script, std::string const& input,
                       std::vector<std::string> const& args) {
    std::vector<std::string> argv = {"python3", "-c", script};
    argv.insert(argv.end(), args.begin(), args.end());
    command_output r = run_command(argv, input);
    // The failure is recorded without stopping the test, and whatever was printed is still
    // returned.
    if (r.exit_status != 0) ADD_FAILURE() << "python3 exited with " << r.exit_status;
    return r.out;
}

bool have_program(std::string const& name) {
    // The name goes between single quotes in a shell command, so it must not contain one itself.
    return run_command({"sh", "-c", "command -v '" + name + "' >/dev/null"}).exit_status == 0;
}

std::string source_dir() { return CORVANE_SOURCE_DIR; }

std::string shared_testdata_dir() { return source_dir() + "/../shared/testdata"; }

}  // namespace test_support
