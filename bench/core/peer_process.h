#pragma once
// A peer run in a process of its own, forked once its input is in memory,
// that times one run whenever asked. Ours and the peer then still take turns
// moment by moment, meeting the same state of the machine, but no longer
// share an allocator: in one process each side's page faults depended on
// how the allocator reused the other side's freed blocks (after two peer
// parses a canada tree took about 550 fresh pages in 4 turns of 10, after
// its own tree none), so each side's time depended on the other's blocks.
// Both processes stay on the processor the parent was on: this machine's
// processors change speed on their own, for seconds at a time, and a run
// with the peer on another one set ours in one speed against the peer in
// the other.

#include <sched.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <utility>

class peer_process {
public:
    // `run` answers whether the run succeeded; it runs only in the child.
    template <typename Run>
    explicit peer_process(Run run) {
        pinned_ = sched_getaffinity(0, sizeof before_, &before_) == 0;
        if (pinned_) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(sched_getcpu(), &one);
            pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
        }
        int asks[2], answers[2];
        if (pipe(asks) != 0) return;
        if (pipe(answers) != 0) {
            close(asks[0]);
            close(asks[1]);
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(asks[1]);
            close(answers[0]);
            serve(asks[0], answers[1], run);
        }
        close(asks[0]);
        close(answers[1]);
        if (pid_ < 0) {
            close(asks[1]);
            close(answers[0]);
            return;
        }
        ask_ = asks[1];
        answer_ = answers[0];
    }
    ~peer_process() {
        if (pinned_) sched_setaffinity(0, sizeof before_, &before_);
        if (pid_ <= 0) return;
        close(ask_);  // the child ends at the end of its input
        close(answer_);
        int status;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    peer_process(peer_process const&) = delete;
    peer_process& operator=(peer_process const&) = delete;

    // Milliseconds of one run timed in the child; negative when it failed
    // or the child is gone.
    double run() {
        char ask = 'r';
        double ms = -1;
        if (pid_ <= 0 || !transfer(ask_, &ask, 1, write) ||
            !transfer(answer_, reinterpret_cast<char*>(&ms), sizeof ms, read))
            return -1;
        return ms;
    }

private:
    template <typename Io, typename Bytes>
    static bool transfer(int fd, Bytes* bytes, std::size_t size, Io io) {
        std::size_t done = 0;
        while (done < size) {
            ssize_t const n = io(fd, bytes + done, size - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    template <typename Run>
    [[noreturn]] static void serve(int asks, int answers, Run& run) {
        char ask;
        while (transfer(asks, &ask, 1, read)) {
            auto const start = std::chrono::steady_clock::now();
            bool const done = run();
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (!done) ms = -1;
            if (!transfer(answers, reinterpret_cast<char*>(&ms), sizeof ms, write)) break;
        }
        // No destructor of the parent's objects runs twice.
        _exit(0);
    }

    cpu_set_t before_;
    bool pinned_ = false;
    pid_t pid_ = -1;
    int ask_ = -1;
    int answer_ = -1;
};
