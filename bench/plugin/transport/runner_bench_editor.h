#pragma once
// This process as the editor of the real plugin_runner-3.14 in a benchmark:
// the channels, the runner started over a temporary data folder holding the
// benchmark's plug-in, events sent with the requests they bring served on
// "recv" until their reply, and the requests of "arecv" served one by one.
// View sizes are answered 1000, the active window and view 0, a view's
// settings 1, every other request 0; texts of request 3 are kept.

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/binary_stream.h"
#include "plugin/transport/api_catalogue.h"
#include "plugin/transport/decode_message.h"
#include "plugin/transport/runner_channels.h"
#include "plugin/transport/shm_bundle.h"
#include "plugin/transport/transport_side.h"

namespace runner_bench {

namespace fs = std::filesystem;
using namespace plugin_api;

class editor_side : public transport_side {
public:
    void handle_protocol_message(uint64_t, string_buffer const&) override {}
    bool connection_enabled(uint64_t) override { return true; }
    shm_channel* call_channel(shm_bundle* bundle) override { return bundle->write_channel; }
};

// The runner with the benchmark's plug-in loaded as "Bench.bench" and event
// 4 sent. `answer`, when given, serves a request first (the message as it
// came, its reply id); false leaves it to the usual answers.
class bench_editor {
public:
    using request_server = std::function<bool(uint32_t id, uint32_t reply_id, string_buffer const& message)>;

    explicit bench_editor(std::string const& plugin_source, request_server answer = nullptr)
        : answer_(std::move(answer)) {
        root_ = fs::temp_directory_path() / ("runner_bench_editor_" + std::to_string(getpid()));
        for (char const* folder : {"data/Packages/Bench", "local", "builtin"}) fs::create_directories(root_ / folder);
        std::ofstream(root_ / "data/Packages/Bench/bench.py") << plugin_source;
        set_transport_side(&side_);
        shm_bundle::config(1);
        bundle_ = shm_bundle::init(0);
        ok_ = create_runner_channels(bundle_, unsigned(getpid()), "-3.14", nullptr);
        if (!ok_) return;
        runner_ = fork();
        if (runner_ == 0) {
            if (!freopen("/dev/null", "w", stdout)) _exit(126);
            std::vector<std::string> arguments = {RUNNER_PATH, std::to_string(getppid()), "/bin/true", "", "false",
                                                  (root_ / "data").string(), (root_ / "local").string(),
                                                  (root_ / "builtin").string()};
            std::vector<char*> argv;
            for (auto& a : arguments) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        ok_ = next_async() == 1;
        send<40>(std::string("Bench.bench"));
        send<4>();
        // The active view after loading: window 0, so no view.
        ok_ = ok_ && next_async() == 216 && next_async() == 215;
    }
    ~bench_editor() {
        if (runner_ > 0) {
            uint32_t const shutdown = 1;
            shm_write(bundle_->write_channel, &shutdown, sizeof shutdown);
            waitpid(runner_, nullptr, 0);
        }
        destroy_runner_channels(bundle_, unsigned(getpid()), "-3.14");
        set_transport_side(nullptr);
        fs::remove_all(root_);
    }
    bool ok() const { return ok_; }

    // Sends the event and serves requests on "recv" until its reply: view
    // sizes are answered, texts of request 3 kept in `logged`. The reply's
    // value, or the zero value.
    template <uint32_t Id, typename... A>
    typename api_event<Id>::result send(A const&... arguments) {
        using result = typename api_event<Id>::result;
        post<Id>(arguments...);
        if constexpr (!std::is_void_v<result>) {
            result answer{};
            binary_input_stream in(message_.data, message_.data + message_.length);
            if (ok_ && in.remaining() >= 8) {
                in.cur += 8;
                in >> answer;
            }
            return answer;
        }
    }

    template <uint32_t Id, typename... A>
    void post(A const&... arguments) {
        binary_output_stream out;
        out << Id;
        bool const has_result = api_event_has_result(Id);
        if (has_result) out << ++reply_id_;
        ((out << arguments), ...);
        ok_ = ok_ && write_encoded(bundle_->write_channel, out);
        while (ok_ && has_result) {
            ok_ = shm_read(bundle_->read_channel, &message_, 10, 0);
            if (ok_ && serve(bundle_->read_channel)) return;
        }
    }

    // The next request on "arecv", served; 0 when the channel failed.
    uint32_t next_async() {
        if (!ok_ || !shm_read(bundle_->async_read_channel, &message_, 10, 0)) return 0;
        uint32_t id = 0;
        std::memcpy(&id, message_.data, sizeof id);
        serve(bundle_->async_read_channel);
        return id;
    }

    std::string logged;

private:
    // True for a reply.
    bool serve(shm_channel*) {
        binary_input_stream in(message_.data, message_.data + message_.length);
        uint32_t const id = read_primitive<uint32_t>(in);
        if (id == 0) return true;
        if (id == 3) {
            in >> logged;
            return false;
        }
        if (!api_request_has_result(id)) return false;
        uint32_t const reply_id = read_primitive<uint32_t>(in);
        if (answer_ && answer_(id, reply_id, message_)) return false;
        if (id == 82) {
            write_reply(0, reply_id, int64_t(1000));
        } else if (id == 215 || id == 216) {
            write_reply(0, reply_id, uint32_t(0));
        } else if (id == 186) {
            write_reply(0, reply_id, uint32_t(1));
        } else {
            write_reply(0, reply_id, int32_t(0));
        }
        return false;
    }

    request_server answer_;
    fs::path root_;
    editor_side side_;
    shm_bundle* bundle_ = nullptr;
    pid_t runner_ = -1;
    bool ok_ = false;
    uint32_t reply_id_ = 0;
    string_buffer message_;
};

}  // namespace runner_bench
