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
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "bench/core/taking_turns.h"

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
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ends[0]);
            serve(ends[1], run);
        }
        close(ends[1]);
        if (pid_ < 0) {
            close(ends[0]);
            return;
        }
        channel_ = ends[0];
    }
    ~peer_process() {
        if (pinned_) sched_setaffinity(0, sizeof before_, &before_);
        if (pid_ <= 0) return;
        close(channel_);  // the child ends at the end of its input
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
        if (pid_ <= 0 || !transfer(channel_, &ask, 1, send_part) ||
            !transfer(channel_, reinterpret_cast<char*>(&ms), sizeof ms, receive_part))
            return -1;
        return ms;
    }

private:
    // A gone peer is an error, not a SIGPIPE.
    static ssize_t send_part(int fd, char* bytes, std::size_t size) { return send(fd, bytes, size, MSG_NOSIGNAL); }
    static ssize_t receive_part(int fd, char* bytes, std::size_t size) { return recv(fd, bytes, size, 0); }

    template <typename Io>
    static bool transfer(int fd, char* bytes, std::size_t size, Io io) {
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
    [[noreturn]] static void serve(int channel, Run& run) {
        char ask;
        while (transfer(channel, &ask, 1, receive_part)) {
            double ms = ms_of(run);
            if (!transfer(channel, reinterpret_cast<char*>(&ms), sizeof ms, send_part)) break;
        }
        // No destructor of the parent's objects runs twice.
        _exit(0);
    }

    cpu_set_t before_;
    bool pinned_ = false;
    pid_t pid_ = -1;
    int channel_ = -1;
};
