/*
 * Times starting and reaping a child process, piping data through cat, and echoing frames over a
 * socket pair. Only the first has a peer, posix_spawn; the other two track our own throughput.
 * Failures in the process benchmarks are reported through SkipWithError, so a broken run does not
 * pass for a fast one.
 */
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "core/run_process.h"
#include "core/socket_frame.h"
#include "core/spawn_process.h"

// POSIX leaves it to the program to declare this; posix_spawn below hands it to the child.
extern char** environ;

namespace {

// Start /bin/true and reap it: fork and exec against the C library's
// posix_spawn, which shares the parent's memory until the exec.
void bm_spawn_wait_ours(benchmark::State& state) {
    char const* argv[] = {"/bin/true", nullptr};
    for (auto _ : state) {
        auto child = spawn_process(argv[0], argv, {}, nullptr, nullptr, nullptr, nullptr, 0);
        int status = -1;
        // The order matters: the child is used only once ok() holds, and status is read only after
        // wait has succeeded.
        if (!child.ok() || !child->wait(&status) || status != 0) state.SkipWithError("spawn failed");
    }
}

void bm_spawn_wait_posix_spawn(benchmark::State& state) {
    // posix_spawn takes pointers to non-const char, hence the cast.
    char* argv[] = {const_cast<char*>("/bin/true"), nullptr};
    for (auto _ : state) {
        pid_t pid;
        int status = -1;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0 || waitpid(pid, &status, 0) != pid)
            state.SkipWithError("spawn failed");
    }
}

BENCHMARK(bm_spawn_wait_ours)->Name("spawn_wait/ours");
BENCHMARK(bm_spawn_wait_posix_spawn)->Name("spawn_wait/posix_spawn");

// One MiB through cat and back.
void bm_run_cat_ours(benchmark::State& state) {
    std::string const input(size_t(state.range(0)), 'x');
    char const* argv[] = {"/bin/cat", nullptr};
    for (auto _ : state) {
        auto run = run_process(argv[0], argv, input, {}, nullptr, 0);
        // Only the length is compared, which catches lost output without adding a comparison of
        // the whole MiB to the timing.
        if (!run.ok() || run->output.size() != input.size()) state.SkipWithError("cat failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

BENCHMARK(bm_run_cat_ours)->Name("run_cat/ours")->Arg(1 << 20);

// Frames echoed by a thread over a socket pair; no peer framing library.
void bm_frame_round_trip_ours(benchmark::State& state) {
    int ends[2];
    socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends);
    socket_handle near(ends[0]);
    socket_handle far(ends[1]);
    std::thread echo([&far] {
        std::vector<char> buffer;
        for (;;) {
            received_frame frame = read_frame(far, &buffer);
            // Sends back what lies between the frame's cursor and its end. A failed read or write
            // is the only way out of this loop.
            if (!frame.ok || !write_frame(far, substring(frame.stream.cur, frame.stream.end))) return;
        }
    });
    std::string const payload(size_t(state.range(0)), 'x');
    std::vector<char> buffer;
    for (auto _ : state) {
        write_frame(near, payload);
        benchmark::DoNotOptimize(read_frame(near, &buffer).ok);
    }
    // Closing this end makes the echo thread's read fail, which ends its loop. Joining first would
    // wait forever.
    near.close();
    echo.join();
    // Doubled because the payload travels there and back.
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * 2);
}

BENCHMARK(bm_frame_round_trip_ours)->Name("frame_round_trip/ours")->Arg(64)->Arg(64 << 10);

}  // namespace
