// A single-instance round trip (connect, a 1 KiB command line, the answer)
// through the server on the GLib loop, against the plain framed echo over a
// connected socket pair that the core's framing gives.

#include <benchmark/benchmark.h>
#include <glib.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "core/named_socket.h"
#include "core/socket_frame.h"
#include "core/tempfile.h"
#include "platform/interfaces/application_event_handler.h"
#include "platform/px_init.h"
#include "platform/single_instance/ipc_handler.h"
#include "platform/single_instance/server.h"

namespace {

std::string const command_line(1024, 'c');

class echo_handler : public px_ipc_handler {
public:
    explicit echo_handler(px_connection* connection) : connection(connection) {}
    void on_message(std::string&& bytes) override { px_connection_send(connection, bytes); }

private:
    px_connection* connection;
};

class echo_application : public px_application_event_handler {
public:
    bool can_end_session() override { return true; }
    void quit(function<void(bool) &&> done) override { std::move(done)(true); }
    void accept_connection(px_connection* connection) override {
        px_connection_set_handler(connection, new echo_handler(connection));
    }
    void open_paths(std::vector<std::string> const&) override {}
    void new_file() override {}
};

bool start_server() {
    static bool const started = [] {
        g_main_context_acquire(nullptr);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        static std::unique_ptr<tempfile> runtime(create_tempdir());
        setenv("XDG_RUNTIME_DIR", runtime->path(), 1);
        int argc = 1;
        char name[] = "platform_bench";
        char* args[] = {name, nullptr};
        char** argv = args;
        if (!px_init("Corvane Text", "org.corvane.text", &argc, &argv, true)) return false;
        static echo_application application;
        px_set_application_event_handler(&application);
        return px_create_single_instance_server("corvane-bench");
    }();
    return started;
}

// The loop runs on this thread, which owns GLib's default context; a client
// thread makes each round trip and times it from its connect to the answer,
// as a second instance sees it, so that waking the client is not counted.
void single_instance_round_trip(benchmark::State& state) {
    if (!start_server()) {
        state.SkipWithError("the server could not start");
        return;
    }
    std::atomic<bool> answered{false};
    std::atomic<bool> stopping{false};
    std::atomic<double> seconds{0};
    std::binary_semaphore start(0);
    std::thread client([&] {
        std::vector<char> answer;
        for (;;) {
            start.acquire();
            if (stopping) return;
            auto const began = std::chrono::steady_clock::now();
            result<socket_handle, basic_error> connection = connect_to_named("corvane-bench");
            if (!connection.ok()) std::abort();
            write_frame(connection.value(), command_line);
            if (!read_frame(connection.value(), &answer).ok) std::abort();
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            // Closed after the flag is set, so the loop below always wakes
            // once more to see it.
            answered = true;
        }
    });
    for (auto _ : state) {
        answered = false;
        start.release();
        while (!answered) g_main_context_iteration(nullptr, TRUE);
        state.SetIterationTime(seconds);
    }
    stopping = true;
    start.release();
    client.join();
}

// The same round trip, connection included, served by a plain thread that
// blocks on accept and read: the floor that the connection itself sets,
// without GLib's loop.
void named_socket_blocking_echo(benchmark::State& state) {
    // The same socket folder as the server's.
    if (!start_server()) {
        state.SkipWithError("the server could not start");
        return;
    }
    result<named_socket_listener, basic_error> made = create_named("corvane-bench-plain");
    if (!made.ok()) {
        state.SkipWithError("the listener could not be made");
        return;
    }
    named_socket_listener listener = std::move(made.value());
    std::atomic<bool> stopping{false};
    std::thread echo([&] {
        std::vector<char> buffer;
        while (!stopping) {
            // The listener does not block: wait for it here.
            pollfd ready = {listener.socket.fd, POLLIN, 0};
            if (poll(&ready, 1, -1) < 0) return;
            result<socket_handle, basic_error> peer = accept(listener);
            if (!peer.ok()) continue;
            if (read_frame(peer.value(), &buffer).ok)
                write_frame(peer.value(), substring(buffer.data(), buffer.data() + buffer.size()));
        }
    });
    std::vector<char> answer;
    for (auto _ : state) {
        result<socket_handle, basic_error> connection = connect_to_named("corvane-bench-plain");
        if (!connection.ok()) std::abort();
        write_frame(connection.value(), command_line);
        if (!read_frame(connection.value(), &answer).ok) std::abort();
    }
    stopping = true;
    // One last connection, closed at once, wakes the thread to see the flag.
    (void)connect_to_named("corvane-bench-plain");
    echo.join();
}

void framed_socket_pair_echo(benchmark::State& state) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        state.SkipWithError("socketpair failed");
        return;
    }
    socket_handle near(ends[0]);
    std::thread echo([far = socket_handle(ends[1])]() mutable {
        std::vector<char> buffer;
        for (;;) {
            received_frame const frame = read_frame(far, &buffer);
            if (!frame.ok) return;
            write_frame(far, substring(buffer.data(), buffer.data() + buffer.size()));
        }
    });
    std::vector<char> answer;
    for (auto _ : state) {
        write_frame(near, command_line);
        if (!read_frame(near, &answer).ok) std::abort();
    }
    near = socket_handle();
    echo.join();
}

}  // namespace

// The slowest repetition, as the tail beside the median.
double slowest(std::vector<double> const& times) { return *std::max_element(times.begin(), times.end()); }

BENCHMARK(single_instance_round_trip)->UseManualTime()->Repetitions(9)->ComputeStatistics("max", slowest);
BENCHMARK(framed_socket_pair_echo)->UseRealTime()->Repetitions(9)->ComputeStatistics("max", slowest);
BENCHMARK(named_socket_blocking_echo)->UseRealTime()->Repetitions(9)->ComputeStatistics("max", slowest);
