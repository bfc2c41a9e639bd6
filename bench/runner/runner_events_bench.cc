// Editor events and requests through the real plugin_runner-3.14, with
// this process as its editor:
// - event_delivery: a no-op on_modified listener; the time from sending
//   event 7 to its reply.
// - view_size_in_text_command / view_size_from_plugin_thread: 100,000
//   view_size calls timed one by one in Python, inside a text command's
//   run (event 50, requests on "recv") and on a plug-in thread ("arecv").
// Each reports the median and 99th percentile.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/binary_stream.h"
#include "core/clock.h"
#include "plugin/transport/api_catalogue.h"
#include "plugin/transport/decode_message.h"
#include "plugin/transport/runner_channels.h"
#include "plugin/transport/shm_bundle.h"
#include "plugin/transport/transport_side.h"

namespace {

namespace fs = std::filesystem;
using namespace plugin_api;

std::string const bench_plugin = R"(
import threading, time
import corvane, corvane_api


class Quiet(corvane.EventListener):
    def on_modified(self, view):
        pass


def timed_sizes(view_id, count):
    """Median and 99th percentile of single calls, in microseconds."""
    times = []
    for _ in range(count):
        started = time.perf_counter_ns()
        corvane_api.view_size(view_id)
        times.append(time.perf_counter_ns() - started)
    times.sort()
    return '%f %f' % (times[len(times) // 2] / 1000.0, times[len(times) * 99 // 100] / 1000.0)


class SizesCommand(corvane.TextCommand):
    def run(self, edit, count=0):
        corvane_api.log_message(timed_sizes(self.view.id, count))


def sizes_on_a_thread(count):
    threading.Thread(target=lambda: corvane_api.log_message(timed_sizes(1, count))).start()
)";

class editor_side : public transport_side {
public:
    void handle_protocol_message(uint64_t, string_buffer const&) override {}
    bool connection_enabled(uint64_t) override { return true; }
    shm_channel* call_channel(shm_bundle* bundle) override { return bundle->write_channel; }
};

// The runner with the benchmark's plug-in loaded and event 4 sent.
class bench_editor {
public:
    bench_editor() {
        root_ = fs::temp_directory_path() / ("runner_events_bench_" + std::to_string(getpid()));
        for (char const* folder : {"data/Packages/Bench", "local", "builtin"}) fs::create_directories(root_ / folder);
        std::ofstream(root_ / "data/Packages/Bench/bench.py") << bench_plugin;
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

    fs::path root_;
    editor_side side_;
    shm_bundle* bundle_ = nullptr;
    pid_t runner_ = -1;
    bool ok_ = false;
    uint32_t reply_id_ = 0;
    string_buffer message_;
};

void report_percentiles(benchmark::State& state, std::vector<double>& latencies) {
    if (latencies.empty()) return;
    std::sort(latencies.begin(), latencies.end());
    state.counters["median_us"] = latencies[latencies.size() / 2];
    state.counters["p99_us"] = latencies[latencies.size() * 99 / 100];
}

void event_delivery(benchmark::State& state) {
    bench_editor editor;
    std::vector<double> latencies;
    for (auto _ : state) {
        int64_t const started = time_now_microseconds();
        editor.send<7>(5u);
        latencies.push_back(double(time_now_microseconds() - started));
    }
    if (!editor.ok()) state.SkipWithError("the runner stopped answering");
    report_percentiles(state, latencies);
}

// The plug-in's own "median p99" line.
void report_logged(benchmark::State& state, std::string const& logged) {
    double median = 0, p99 = 0;
    if (std::sscanf(logged.c_str(), "%lf %lf", &median, &p99) != 2) {
        state.SkipWithError("the plug-in reported nothing");
        return;
    }
    state.counters["median_us"] = median;
    state.counters["p99_us"] = p99;
}

constexpr int64_t size_calls = 100000;

void view_size_in_text_command(benchmark::State& state) {
    bench_editor editor;
    object_id command = 0;
    for (auto const& [object, name] : editor.send<46>(1u)) {
        if (name == "sizes") command = object;
    }
    for (auto _ : state) {
        value const arguments(value_map{{"count", value::make_int(size_calls)}});
        editor.send<50>(command, 1, arguments);
    }
    if (!editor.ok()) state.SkipWithError("the runner stopped answering");
    report_logged(state, editor.logged);
}

void view_size_from_plugin_thread(benchmark::State& state) {
    bench_editor editor;
    for (auto _ : state) {
        editor.send<6>("import Bench.bench as b; b.sizes_on_a_thread(" + std::to_string(size_calls) + ")");
        while (editor.ok() && editor.next_async() != 3) {
        }
    }
    if (!editor.ok()) state.SkipWithError("the runner stopped answering");
    report_logged(state, editor.logged);
}

}  // namespace

BENCHMARK(event_delivery)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(view_size_in_text_command)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(view_size_from_plugin_thread)->Iterations(1)->Unit(benchmark::kMillisecond);
