#include "core/spawn_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "core/memory_arena.h"
#include "core/sstrerror.h"

extern char** environ;

namespace {

// What the child reports through the error pipe when it cannot go on.
struct child_failure {
    enum : int { exec_failed, chdir_failed };
    int stage;
    int error;
};

// The child's environment as "name=value" strings in the arena, or null when
// the child inherits this process's environment unchanged. Built before the
// child starts, so it allocates nothing.
char** build_environment(process_environment const& env, unsigned int flags, memory_arena* arena,
                         std::vector<char*>* entries) {
    bool const inherit = !(flags & spawn_clear_environment);
    if (inherit && env.empty()) return nullptr;
    if (inherit) {
        for (char** entry = environ; entry && *entry; ++entry) {
            substring const text(*entry);
            char const* equals = text.find('=');
            if (!equals) continue;
            if (env.find(substring(text.begin, equals)) != env.end().position()) continue;
            entries->push_back(const_cast<char*>(dupcstr(text, arena)));
        }
    }
    for (auto const& [name, value] : env) {
        unsigned long const length = name.size() + 1 + value.size();
        char* entry = static_cast<char*>(arena->alloc(length + 1));
        std::memcpy(entry, name.data(), name.size());
        entry[name.size()] = '=';
        std::memcpy(entry + name.size() + 1, value.data(), value.size());
        entry[length] = '\0';
        entries->push_back(entry);
    }
    entries->push_back(nullptr);
    return entries->data();
}

// The child's side runs between vfork and exec on this thread's stack and
// memory, which the parent thread cannot touch until then: system calls only,
// on what was prepared before, writing nothing the parent reads.

// What the child needs, prepared before it starts; a stream of -1 stays
// inherited.
struct child_plan {
    char const* file;
    char const* const* argv;
    char* const* environment;
    int sources[3];
    int error_fd;
    char const* working_dir;
    unsigned int flags;
};

[[noreturn]] void report_and_exit(int error_fd, int stage) {
    child_failure const failure = {stage, errno};
    char const* bytes = reinterpret_cast<char const*>(&failure);
    unsigned long done = 0;
    while (done < sizeof failure) {
        ssize_t const n = write(error_fd, bytes + done, sizeof failure - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<unsigned long>(n);
    }
    _exit(1);
}

// A descriptor among 0 to 2 might be overwritten by a dup2 onto a standard
// stream before its own turn comes, so such a one moves up first.
int above_standard_streams(int fd) { return fd >= 0 && fd <= 2 ? fcntl(fd, F_DUPFD_CLOEXEC, 3) : fd; }

// This process's handlers must not run in the child, which shares its
// memory: they go back to the default before the parent's mask returns.
void reset_caught_signals() {
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        struct sigaction action;
        if (sigaction(signal_number, nullptr, &action) != 0) continue;
        if (action.sa_handler == SIG_IGN || action.sa_handler == SIG_DFL) continue;
        action.sa_handler = SIG_DFL;
        action.sa_flags = 0;
        sigemptyset(&action.sa_mask);
        sigaction(signal_number, &action, nullptr);
    }
}

// The parent's ends of the pipes are close-on-exec and go with the exec.
[[noreturn]] void run_child(child_plan const& plan, sigset_t const& parent_mask) {
    reset_caught_signals();
    unsigned int const flags = plan.flags;
    int error_fd = above_standard_streams(plan.error_fd);
    int sources[3];
    for (int stream = 0; stream < 3; ++stream) sources[stream] = above_standard_streams(plan.sources[stream]);
    if (flags & spawn_detached) {
        int const null_fd = above_standard_streams(open("/dev/null", O_RDWR | O_CLOEXEC));
        if (null_fd >= 0) std::fill(std::begin(sources), std::end(sources), null_fd);
    }
    // dup2 leaves the copies without close-on-exec.
    for (int stream = 0; stream < 3; ++stream)
        if (sources[stream] >= 0) dup2(sources[stream], stream);
    for (int fd : sources)
        if (fd > 2) close(fd);

    if (!(flags & spawn_keep_descriptors)) {
        if (error_fd != 3) {
            dup2(error_fd, 3);
            error_fd = 3;
        }
        close_files_before_exec();
    }
    fcntl(error_fd, F_SETFD, FD_CLOEXEC);

    // A build must never run in the wrong folder.
    if (plan.working_dir && chdir(plan.working_dir) != 0) report_and_exit(error_fd, child_failure::chdir_failed);
    if (flags & spawn_detached) setsid();
    if ((flags & spawn_process_group) && !(flags & spawn_detached)) setpgid(0, 0);
    sigprocmask(SIG_SETMASK, &parent_mask, nullptr);
    char* const* argv = const_cast<char* const*>(plan.argv);
    if (flags & spawn_search_path) {
        execvpe(plan.file, argv, plan.environment);
    } else {
        execve(plan.file, argv, plan.environment);
    }
    report_and_exit(error_fd, child_failure::exec_failed);
}

// vfork copies nothing of this process: a fork would copy the page tables
// of a large text while the other threads' page faults wait, and every page
// written afterwards would fault once more. Signals wait until the child has
// put its handlers back to the default.
pid_t start_child(child_plan const& plan) {
    sigset_t all, parent_mask;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &parent_mask);
    pid_t const pid = vfork();
    if (pid == 0) run_child(plan, parent_mask);
    pthread_sigmask(SIG_SETMASK, &parent_mask, nullptr);
    return pid;
}

// Reads until `size` bytes came or the pipe was closed; returns the count.
unsigned long read_fully(int fd, void* data, unsigned long size) {
    unsigned long done = 0;
    while (done < size) {
        ssize_t const n = read(fd, static_cast<char*>(data) + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<unsigned long>(n);
    }
    return done;
}

}  // namespace

std::string quote_process_argument(substring text) {
    std::string quoted = "'";
    for (char const* p = text.begin; p != text.end; ++p) {
        if (*p == '\'' || *p == '!') {
            quoted += "'\\";
            quoted += *p;
            quoted += '\'';
        } else {
            quoted += *p;
        }
    }
    quoted += '\'';
    return quoted;
}

char const* native_shell() { return "/bin/sh"; }

void close_files_before_exec() {
    rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        static char const message[] = "getrlimit failed\n";
        ssize_t ignored = write(2, message, sizeof message - 1);
        (void)ignored;
        _exit(1);
    }
    int const end = limit.rlim_cur > 0x7fffffff ? 0x7fffffff : int(limit.rlim_cur);
    // poll tells which descriptors are open without touching them, a batch at a time.
    constexpr int batch_size = 1024;
    pollfd batch[batch_size];
    for (int first = 4; first < end; first += batch_size) {
        int const count = std::min(batch_size, end - first);
        for (int i = 0; i < count; ++i) batch[i] = {first + i, 0, 0};
        if (poll(batch, nfds_t(count), 0) < 0) {
            for (int fd = first; fd < end; ++fd) close(fd);
            return;
        }
        for (int i = 0; i < count; ++i)
            if (!(batch[i].revents & POLLNVAL)) close(batch[i].fd);
    }
}

result<process_handle, basic_error> spawn_process(char const* file, char const** argv, process_environment&& env,
                                                  pipe_files* in, pipe_files* out, pipe_files* err,
                                                  char const* working_dir, unsigned int flags) {
    memory_arena arena(4096);
    std::vector<char*> entries;
    char** const new_environment = build_environment(env, flags, &arena, &entries);

    result<pipe_files, basic_error> error_pipe = pipe_files::create(0);
    if (!error_pipe) return {CURRENT_SOURCE_LOCATION, "Failed to create error pipe"};

    child_plan const plan = {file,
                             argv,
                             new_environment ? new_environment : environ,
                             {in ? in->read_end.fd : -1, out ? out->write_end.fd : -1, err ? err->write_end.fd : -1},
                             error_pipe->write_end.fd,
                             working_dir,
                             flags};
    pid_t const pid = start_child(plan);
    if (pid < 0) return {CURRENT_SOURCE_LOCATION, "Unable to fork"};

    if (in) in->read_end.close();
    if (out) out->write_end.close();
    if (err && err != out) err->write_end.close();
    error_pipe->write_end.close();

    // Exec closes the pipe (close-on-exec); a failing child writes first.
    child_failure failure;
    if (read_fully(error_pipe->read_end.fd, &failure, sizeof failure) == sizeof failure) {
        kill(pid, SIGKILL);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        std::string message = sstrerror(failure.error);
        if (failure.stage == child_failure::chdir_failed)
            message = "Unable to change to the working folder " + std::string(working_dir) + ": " + message;
        return {CURRENT_SOURCE_LOCATION, std::move(message)};
    }
    return process_handle(pid);
}

result<process_handle, basic_error> spawn_shell(char const* command, process_environment&& env, pipe_files* in,
                                                pipe_files* out, pipe_files* err, char const* working_dir,
                                                unsigned int flags) {
    char const* argv[] = {native_shell(), "-c", command, nullptr};
    return spawn_process(native_shell(), argv, std::move(env), in, out, err, working_dir, flags);
}
