#pragma once
// Two processes over real channels: the test process plays the editor and
// forks a child that plays a runner. Channel names carry the test process's
// id, so parallel test programs never meet, and a per-pair suffix, so the
// pairs of one program do not either.

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/string_buffer.h"
#include "core/thread.h"
#include "plugin/transport/runner_channels.h"
#include "plugin/transport/runner_transport_side.h"
#include "plugin/transport/shm_bundle.h"

namespace transport_testing {

// The /dev/shm entries of channels named after this process.
inline std::vector<std::string> shm_names_of_this_process() {
    std::string const mark = std::to_string(getpid()) + ":corv_";
    std::vector<std::string> found;
    if (DIR* folder = opendir("/dev/shm")) {
        while (dirent* entry = readdir(folder)) {
            if (std::string(entry->d_name).find(mark) != std::string::npos) found.push_back(entry->d_name);
        }
        closedir(folder);
    }
    return found;
}

// Removes the channels a dead process of this process's id left behind:
// ids come round again, and a killed editor removes nothing. Called before
// a test makes any; a channel an earlier test of this process leaked was
// reported by that test's own end check.
inline void remove_names_left_by_an_earlier_process() {
    for (std::string const& name : shm_names_of_this_process()) unlink(("/dev/shm/" + name).c_str());
}

inline std::string fresh_suffix() {
    static std::atomic<int> counter{0};
    return "-t" + std::to_string(++counter);
}

// The editor's side for these tests: every call goes on "send".
// It counts the blocking reads of its main-thread waits, for tests that
// act from another thread while the main thread waits.
class test_editor_side : public transport_side {
public:
    std::function<void(uint64_t, string_buffer const&)> handler;
    std::atomic<int> reads_started{0};
    void handle_protocol_message(uint64_t index, string_buffer const& message) override { handler(index, message); }
    bool connection_enabled(uint64_t) override { return true; }
    shm_channel* call_channel(shm_bundle* bundle) override { return bundle->write_channel; }
    void wait_read_starts(shm_bundle const&, reply_entry const&) override { ++reads_started; }
};

// The runner's side: serves each event with the flag set as the runner's
// dispatcher sets it.
class test_runner_side : public runner_transport_side {
public:
    std::function<void(uint32_t, string_buffer const&)> handler;
    void handle_protocol_message(uint64_t, string_buffer const& message) override {
        uint32_t id = 0;
        if (message.length >= 4) std::memcpy(&id, message.data, 4);
        bool const saved = g_is_main_thread_blocking;
        g_is_main_thread_blocking = saved || is_app_blocking_while_sending(id);
        handler(id, message);
        g_is_main_thread_blocking = saved;
    }
};

// A runner's message loop: calls go to the side, replies to the threads
// that wait for them. Ends when the read fails or *stop is set.
inline void run_message_loop(shm_bundle* bundle, transport_side* side, bool const* stop) {
    string_buffer message;
    while (!*stop && shm_read(bundle->read_channel, &message, 10, 0)) {
        binary_input_stream in(message.data, message.data + message.length);
        uint32_t const id = read_primitive<uint32_t>(in);
        if (id != 0) {
            side->handle_protocol_message(bundle->index, message);
            continue;
        }
        uint32_t const reply_id = read_primitive<uint32_t>(in);
        bundle->recv_reply(reply_id, substring(in.cur, in.end));
    }
}

// A runner's main thread: installs a runner side, runs `before_loop`, then
// serves each event with `serve` (its id and the bytes after the id) until
// event 1 or a failed read.
inline void serve_events(shm_bundle* bundle, std::function<void(uint32_t, binary_input_stream&)> const& serve,
                         std::function<void()> const& before_loop = nullptr) {
    bool stop = false;
    test_runner_side side;
    side.handler = [&](uint32_t id, string_buffer const& message) {
        binary_input_stream in(message.data + 4, message.data + message.length);
        if (id == 1) stop = true;
        else serve(id, in);
    };
    set_transport_side(&side);
    if (before_loop) before_loop();
    run_message_loop(bundle, &side, &stop);
}

class process_pair {
public:
    // The last bundle of a fresh array of index + 1, with the editor's
    // channels; the runner's bundle has the same index.
    explicit process_pair(uint64_t index = 0)
        : suffix(fresh_suffix()), editor_pid(unsigned(getpid())), index(index) {
        shm_bundle::config(index + 1);
        bundle = shm_bundle::init(index);
        created = create_runner_channels(bundle, editor_pid, suffix, &error);
    }
    ~process_pair() {
        if (runner > 0) finish();
        destroy_runner_channels(bundle, editor_pid, suffix);
    }
    process_pair(process_pair const&) = delete;
    process_pair& operator=(process_pair const&) = delete;

    // Forks the runner; it opens the channels into a fresh bundle array and
    // exits with what `body` returns (99 when the channels did not open).
    void start_runner(std::function<int(shm_bundle*)> const& body) {
        runner = fork();
        if (runner != 0) return;
        shm_bundle::config(index + 1);
        shm_bundle* own = shm_bundle::init(index);
        std::string open_error;
        if (!open_runner_channels(own, std::to_string(editor_pid), suffix, &open_error)) _exit(99);
        _exit(body(own));
    }

    // The runner's exit status (128 + signal when one ended it), or -1 when
    // an exit watch reaped it; a runner still running after 60 s is killed.
    int finish() {
        int status = 0;
        int64_t const give_up = time_now_milliseconds() + 60000;
        pid_t ended;
        while ((ended = waitpid(runner, &status, WNOHANG)) == 0) {
            if (time_now_milliseconds() > give_up) kill(runner, SIGKILL);
            sleep_in_ms(5);
        }
        runner = -1;
        if (ended < 0) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    std::string const suffix;
    unsigned const editor_pid;
    uint64_t const index;
    shm_bundle* bundle = nullptr;
    bool created = false;
    std::string error;
    pid_t runner = -1;
};

}  // namespace transport_testing
