// The round trip of a small plug-in request (a view's size) between two
// processes, as the runner makes it: from its main thread while the editor
// waits for it (both sides spinning), and from a plug-in thread through the
// editor's reader thread and main queue. Beside it, in the same run, a bare
// ping of the same sizes over a Unix socketpair and a Python os.pipe ping,
// each between two processes. Each reports the median and 99th percentile
// of single round trips.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/basic_queue_runner.h"
#include "core/clock.h"
#include "core/main_thread_queue.h"
#include "plugin/editor_transport_side.h"
#include "plugin/plugin_runner_table.h"
#include "plugin/runner_request_reader.h"
#include "plugin/transport/api_catalogue.h"
#include "plugin/transport/decode_message.h"
#include "plugin/transport/runner_channels.h"
#include "plugin/transport/runner_transport_side.h"

namespace {

using namespace plugin_api;

constexpr uint32_t view_size_request = 82;
// The peers copy the 16-byte reply size, which holds only while a size's result is 64 bits wide; a
// change in the catalogue stops the build here.
static_assert(std::is_same_v<api_request<view_size_request>::result, int64_t>);
constexpr uint32_t modified_event = 7;
constexpr uint32_t shutdown_event = 1;
// Bench-only requests the editor process understands: hold an event open
// (its wait then serves the runner's main-thread requests), and send event 1.
constexpr uint32_t hold_event_request = 300;
constexpr uint32_t send_shutdown_request = 301;

// Request: id, reply id, view id; reply: 0, reply id, i64.
constexpr size_t request_size = 12;
constexpr size_t reply_size = 16;

// Sorts the samples in place and reads them by index: of 1,000 samples, positions 500 and 990,
// counted from 0. A single sample serves as both figures, and with none the counters stay unset.
void report_percentiles(benchmark::State& state, std::vector<double>& latencies) {
    if (latencies.empty()) return;
    std::sort(latencies.begin(), latencies.end());
    state.counters["median_ns"] = latencies[latencies.size() / 2];
    state.counters["p99_ns"] = latencies[latencies.size() * 99 / 100];
}

// ---- the editor process ----

void serve_editor_request(uint64_t index, string_buffer const& message) {
    uint32_t id = 0;
    std::memcpy(&id, message.data, 4);
    binary_input_stream in(message.data + 4, message.data + message.length);
    if (id == view_size_request) {
        decode_message<int64_t, uint32_t>(index, id, [](uint32_t) { return int64_t(4096); }, in);
    } else if (id == hold_event_request) {
        // The handler stays in this call until the runner answers event 7 with an int32, which the
        // main-thread benchmark does after its timed loop.
        send_helper<int32_t>(modified_event, 0).send_message(uint32_t(1));
    } else if (id == send_shutdown_request) {
        send_helper<void>(shutdown_event, 0).send_message();
    }
}

// Runs in the forked child and leaves by _exit, so exit handlers and stdio buffers copied from the
// parent are not run or flushed twice. An early exit closes the child's copy of ready_fd, which
// the parent sees as end of file in place of the ready byte.
[[noreturn]] void run_editor(int ready_fd) {
    shm_bundle::config(1);
    shm_bundle* bundle = shm_bundle::init(0);
    std::string error;
    if (!create_runner_channels(bundle, unsigned(getpid()), "-bench", &error)) _exit(1);
    plugin_runner_entry& runner = plugin_runner(0);
    runner.bundle = bundle;
    runner.suffix = "-bench";
    runner.running = 1;
    runner.online = 1;
    editor_transport_side side(serve_editor_request, nullptr);
    set_transport_side(&side);
    if (!start_runner_request_reader(0)) _exit(1);
    char const ready = 1;
    // Sent only once the channels exist and the reader has started, since the parent opens the
    // channels as soon as the byte arrives.
    if (write(ready_fd, &ready, 1) != 1) _exit(1);
    basic_queue_runner loop(&px_main_work_queue());
    loop.run();
    _exit(0);
}

// ---- the runner process: this one ----

class bench_runner_side : public runner_transport_side {
public:
    void handle_protocol_message(uint64_t, string_buffer const&) override {}
};

// Forks the editor and opens its channels from this side. A null bundle means a step failed, so
// callers must test it before any request.
struct editor_process {
    pid_t pid = -1;
    bench_runner_side side;
    shm_bundle* bundle = nullptr;

    editor_process() {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid = fork();
        if (pid == 0) run_editor(ready[1]);
        // The parent drops its copy of the write end; otherwise the read below would see no end of
        // file if the child died early, and would block for good.
        close(ready[1]);
        char byte = 0;
        bool const up = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        shm_bundle::config(1);
        bundle = shm_bundle::init(0);
        std::string error;
        if (!up || !open_runner_channels(bundle, std::to_string(pid), "-bench", &error)) bundle = nullptr;
        set_transport_side(&side);
    }
    ~editor_process() {
        set_transport_side(nullptr);
        // After a failed pipe or fork pid is still -1, and kill would then signal every process it
        // may reach. A real child is stopped here because its queue loop is not told to end.
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

void bm_view_size_from_main_thread(benchmark::State& state) {
    editor_process editor;
    if (!editor.bundle) return state.SkipWithError("no editor process");
    // The editor holds event 7 open; while we serve it, our requests go on
    // "recv" and its wait answers them.
    send_helper<void>(hold_event_request, 0).send_message();
    string_buffer event;
    if (!shm_read(editor.bundle->read_channel, &event, 1000, 0)) return state.SkipWithError("no event");
    uint32_t reply_id = 0;
    std::memcpy(&reply_id, event.data + 4, 4);
    // Set before the first timed request, as it puts requests on the channel that the editor's
    // open wait serves.
    g_is_main_thread_blocking = true;
    std::vector<double> latencies;
    latencies.reserve(1 << 20);
    for (auto _ : state) {
        int64_t const start = time_now_nanoseconds();
        auto const size = send_helper<int64_t>(view_size_request, 0).send_message(uint32_t(1));
        latencies.push_back(double(time_now_nanoseconds() - start));
        if (size != 4096) return state.SkipWithError("wrong reply");
    }
    g_is_main_thread_blocking = false;
    // Answers the held event, so that the editor's wait for it can end.
    write_reply(0, reply_id, int32_t(0));
    report_percentiles(state, latencies);
}

// Two threads play the runner: one sends a request and blocks for its reply, the other reads the
// channel and hands each reply over through recv_reply. The main-thread flag is not set here, so
// requests take the route through the editor's reader thread.
void bm_view_size_from_plugin_thread(benchmark::State& state) {
    editor_process editor;
    if (!editor.bundle) return state.SkipWithError("no editor process");
    // Our "main thread" here only delivers replies, as the runner's message
    // loop does between events.
    std::thread loop([bundle = editor.bundle] {
        string_buffer message;
        while (shm_read(bundle->read_channel, &message, 10, 0)) {
            uint32_t id = 0, reply_id = 0;
            std::memcpy(&id, message.data, 4);
            // Tested before the reply id is read, because event 1 is sent with no arguments and no
            // result and so has only its 4-byte id.
            if (id == shutdown_event) break;
            std::memcpy(&reply_id, message.data + 4, 4);
            bundle->recv_reply(reply_id, substring(message.data + 8, message.data + message.length));
        }
    });
    std::vector<double> latencies;
    latencies.reserve(1 << 20);
    // Written only by the plug-in thread and read only after its join, so it needs no atomic.
    bool wrong = false;
    std::thread plugin([&] {
        for (auto _ : state) {
            int64_t const start = time_now_nanoseconds();
            auto const size = send_helper<int64_t>(view_size_request, 0).send_message(uint32_t(1));
            latencies.push_back(double(time_now_nanoseconds() - start));
            wrong = wrong || size != 4096;
        }
    });
    // The plug-in thread must finish first, since it needs the other thread to deliver its
    // replies. Request 301 then makes the editor send event 1, which ends that thread's loop so
    // that its join can return.
    plugin.join();
    send_helper<void>(send_shutdown_request, 0).send_message();
    loop.join();
    if (wrong) state.SkipWithError("wrong reply");
    report_percentiles(state, latencies);
}

// ---- peers ----

bool transfer(int fd, void* data, size_t n, bool writing) {
    auto* p = static_cast<char*>(data);
    // A stream may split a message: a 16-byte reply can come as 10 bytes and then 6, so the loop
    // runs until n is 0. End of file and errors both give false.
    while (n > 0) {
        ssize_t const k = writing ? write(fd, p, n) : read(fd, p, n);
        if (k <= 0) return false;
        p += k;
        n -= size_t(k);
    }
    return true;
}

void bm_socketpair_ping(benchmark::State& state) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return state.SkipWithError("no socketpair");
    pid_t const echo = fork();
    if (echo == 0) {
        close(ends[0]);
        char buffer[request_size];
        char answer[reply_size] = {};
        while (transfer(ends[1], buffer, sizeof buffer, false) && transfer(ends[1], answer, sizeof answer, true)) {
        }
        _exit(0);
    }
    close(ends[1]);
    char request[request_size] = {};
    char reply[reply_size];
    std::vector<double> latencies;
    latencies.reserve(1 << 20);
    for (auto _ : state) {
        int64_t const start = time_now_nanoseconds();
        if (!transfer(ends[0], request, sizeof request, true) || !transfer(ends[0], reply, sizeof reply, false))
            return state.SkipWithError("lost reply");
        latencies.push_back(double(time_now_nanoseconds() - start));
    }
    // Closed before the wait, since the echo child leaves its loop at end of file. That is also
    // why the child closed its own copy of this end.
    close(ends[0]);
    waitpid(echo, nullptr, 0);
    report_percentiles(state, latencies);
}

// The shell gets this inside double quotes, so it must hold no double quote, dollar sign or
// backquote. Pipe writes of 12 and 16 bytes are atomic, so one os.read takes a whole message. It
// prints the sorted samples at 25,000 and 49,500 of 50,000.
char const python_ping[] = R"(
import os, time
r1, w1 = os.pipe(); r2, w2 = os.pipe()
pid = os.fork()
if pid == 0:
    os.close(w1)
    while True:
        if not os.read(r1, 12): os._exit(0)
        os.write(w2, b'x' * 16)
n = 50000; lat = []
for i in range(n):
    t = time.perf_counter_ns(); os.write(w1, b'y' * 12); os.read(r2, 16); lat.append(time.perf_counter_ns() - t)
os.close(w1); os.waitpid(pid, 0); lat.sort()
print(lat[n // 2], lat[n * 99 // 100])
)";

// The script times its own round trips. The iteration time also covers starting Python, so only
// the two counters compare with the other benchmarks.
void bm_python_pipe_ping(benchmark::State& state) {
    double median = 0, p99 = 0;
    for (auto _ : state) {
        FILE* out = popen(("/usr/bin/python3 -c \"" + std::string(python_ping) + "\"").c_str(), "r");
        if (!out || fscanf(out, "%lf %lf", &median, &p99) != 2) {
            if (out) pclose(out);
            return state.SkipWithError("python3 did not run");
        }
        pclose(out);
    }
    state.counters["median_ns"] = median;
    state.counters["p99_ns"] = p99;
}

}  // namespace

BENCHMARK(bm_view_size_from_main_thread)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_view_size_from_plugin_thread)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_socketpair_ping)->UseRealTime()->Unit(benchmark::kMicrosecond);
// One iteration is enough, as a single run of the script makes 50,000 round trips.
BENCHMARK(bm_python_pipe_ping)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
