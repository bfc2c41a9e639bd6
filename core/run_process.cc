/*
 * Runs a child to its end with a pipe on each of its three standard streams. One poll loop feeds
 * the input and collects both outputs until all three of our ends are closed, and only then is the
 * exit status waited for. SIGPIPE stays blocked on the calling thread during the exchange, so a
 * child that stops reading shows up as a failed write. The shell variant only builds an argument
 * list and takes the same path.
 */
#include "core/run_process.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace {

// Writing to a child that has closed its input raises SIGPIPE, which would
// end this process. The signal is held back on this thread while we feed the
// child, and one that the feeding raised is taken off before it is let go.
class sigpipe_held {
public:
    sigpipe_held() {
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        // Pending standard signals do not queue: a SIGPIPE already waiting merges with ours.
        // Remembering it lets the destructor leave that one for its rightful handler.
        pending_before = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
    }
    ~sigpipe_held() {
        // Must come before the old mask returns, or the pending signal would be delivered at that
        // moment. The zero timeout keeps this from blocking when nothing is pending.
        if (raised && !pending_before) {
            timespec const no_wait = {0, 0};
            while (sigtimedwait(&pipe_signal, nullptr, &no_wait) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
    sigpipe_held(sigpipe_held const&) = delete;
    sigpipe_held& operator=(sigpipe_held const&) = delete;

    void note_broken_pipe() { raised = true; }

private:
    sigset_t pipe_signal;
    sigset_t previous;
    bool pending_before = false;
    bool raised = false;
};

// One read into the text; false when the end is finished (end of file or an
// error other than "try again").
bool drain(owning_file_handle& end, std::string* text) {
    char buffer[65536];
    for (;;) {
        ssize_t const n = read(end.fd, buffer, sizeof buffer);
        if (n > 0) {
            text->append(buffer, static_cast<unsigned long>(n));
            // One read per call, so a child flooding one stream cannot keep the loop from serving
            // the other two.
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        return n < 0 && errno == EAGAIN;
    }
}

}  // namespace

result<process_result, basic_error> run_process(char const* file, char const** argv, substring input,
                                                process_environment&& env, char const* working_dir,
                                                unsigned int flags) {
    result<pipe_files, basic_error> in = pipe_files::create(pipe_nonblocking_write);
    if (!in) return std::move(in).error();
    result<pipe_files, basic_error> out = pipe_files::create(pipe_nonblocking_read);
    if (!out) return std::move(out).error();
    result<pipe_files, basic_error> err = pipe_files::create(pipe_nonblocking_read);
    if (!err) return std::move(err).error();

    result<process_handle, basic_error> child =
        spawn_process(file, argv, std::move(env), &in.value(), &out.value(), &err.value(), working_dir, flags);
    if (!child) return std::move(child).error();

    owning_file_handle& to_child = in->write_end;
    owning_file_handle& from_stdout = out->read_end;
    owning_file_handle& from_stderr = err->read_end;
    if (input.empty()) to_child.close();

    process_result outcome;
    // Made after the spawn, so the child cannot inherit this blocked SIGPIPE in its signal mask.
    sigpipe_held no_sigpipe;
    unsigned long written = 0;
    while (to_child || from_stdout || from_stderr) {
        // poll ignores entries with a negative descriptor and reports no events for them.
        pollfd watch[3] = {{to_child.fd, POLLOUT, 0}, {from_stdout.fd, POLLIN, 0}, {from_stderr.fd, POLLIN, 0}};
        if (poll(watch, 3, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Any event counts, not just POLLOUT: when the reader is gone poll reports POLLERR, and
        // the write then fails with EPIPE and closes this end.
        if (watch[0].revents) {
            ssize_t const n = write(to_child.fd, input.begin + written, input.length() - written);
            if (n > 0) written += static_cast<unsigned long>(n);
            if (n < 0 && errno == EPIPE) no_sigpipe.note_broken_pipe();
            bool const failed = n < 0 && errno != EAGAIN && errno != EINTR;
            // Closing after the last byte is what gives the child its end of input. A short write,
            // say 4096 of 10000 bytes, keeps the pipe open and resumes at offset 4096.
            if (failed || written == input.length()) to_child.close();
        }
        if (watch[1].revents && !drain(from_stdout, &outcome.output)) from_stdout.close();
        if (watch[2].revents && !drain(from_stderr, &outcome.error_output)) from_stderr.close();
    }
    // After a failed poll these may still be open. Closing them before the wait keeps a child from
    // blocking for good on a full pipe nobody reads.
    to_child.close();
    from_stdout.close();
    from_stderr.close();
    outcome.status_known = child->wait(&outcome.exit_status);
    return outcome;
}

result<process_result, basic_error> run_shell(char const* command, substring input, process_environment&& env,
                                              char const* working_dir, unsigned int flags) {
    char const* argv[] = {native_shell(), "-c", command, nullptr};
    return run_process(native_shell(), argv, input, std::move(env), working_dir, flags);
}
