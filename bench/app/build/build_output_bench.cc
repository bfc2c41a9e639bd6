// A build that prints 100 MB of lines (and 10 MB) ("cat" of a file of them) into the
// window's build output panel, through "exec" as a user's build runs:
// the time from the start to the last line in the panel against "cat" of
// the same file into a pipe that a reader drains and drops. Meanwhile a
// thread presses a key every 10 ms, each an "insert" into the window's
// open document posted to the main thread as input arrives there: its
// latency from the press to the inserted text, while the build streams
// and with the window idle. Reports the median, 95th and 99th
// percentiles, and ours ÷ the peer's (streaming ÷ idle for the keys).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/build/build_addon.h"
#include "app/window/panels/output_panel.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/sheet_kinds/sheet_text_control.h"
#include "core/basic_queue_runner.h"
#include "tandril/text/widget/plugin_text_widget_control.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/app/window/window_services_fixture.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/temporary_folder.h"

namespace {

using clock_type = std::chrono::steady_clock;

// Lines of a compiler's notes, `megabytes` of them.
std::string lines_file(int megabytes) {
    static test_support::temporary_folder folder;
    std::string const made = folder.path() + "/lines_" + std::to_string(megabytes) + ".txt";
    if (std::ifstream(made).good()) return made;
    {
        std::ofstream out(made, std::ios::binary);
        size_t const bytes = size_t(megabytes) * 1000 * 1000;
        size_t written = 0;
        char line[128];
        for (int n = 0; written < bytes; ++n) {
            int const size = std::snprintf(line, sizeof line, "src/module_%d.c:%d:5: note: compiled with -O2 -Wall\n",
                                           n % 9973, n % 800 + 1);
            out.write(line, size);
            written += size_t(size);
        }
    }
    return made;
}

size_t file_size(std::string const& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return size_t(in.tellg());
}

// The window of the build tests: the build add-on alone, one open file.
struct build_window : window_test::window_services_fixture {
    build_window() {
        window = new_window(addon_factory([this](app_window& w) {
            return std::vector<SP<app_addon>>{make_build_addon(&resources, w)};
        }));
        pump_until([] { return false; }, std::chrono::milliseconds(50));
        addon = static_cast<build_addon*>(window->find_addon(addon_build));
        std::string const typed = folder.path() + "/typed.c";
        std::ofstream(typed) << "int main() {}\n";
        sheet = dynamic_cast<text_sheet*>(window->open_file(typed, -1, 0));
        pump_until([this] { return sheet && !sheet->is_loading(); }, std::chrono::seconds(20));
    }
    ~build_window() {
        window->sheet_list()->clear();
        window = nullptr;
        pump_until([] { return false; }, std::chrono::milliseconds(50));
    }

    // Runs the main queue until `done` or the time is up; whether it held.
    template <class condition>
    static bool pump_until(condition done, clock_type::duration limit) {
        clock_type::time_point const end = clock_type::now() + limit;
        while (!done()) {
            if (clock_type::now() > end) return false;
            basic_queue_runner runner(&px_main_work_queue());
            px_main_work_queue().push_delayed([&runner] { runner.shutdown(); }, 1);
            runner.run();
        }
        return true;
    }

    int64_t panel_size() {
        auto* panel = dynamic_cast<output_panel*>(window->find_panel("output.exec"));
        return panel ? panel->output_view()->current_view()->buffer->size() : 0;
    }

    test_support::temporary_folder folder;
    SP<edit_window> window;
    build_addon* addon = nullptr;
    text_sheet* sheet = nullptr;
};

// Presses a key every 10 ms until stopped: each an insert posted to the
// main thread, its latency kept.
class key_presser {
public:
    explicit key_presser(text_sheet* target)
        : target_(target), thread_([this] {
              while (!stop_) {
                  clock_type::time_point const pressed = clock_type::now();
                  px_run_on_main_thread(
                      [this, pressed] {
                          value args;
                          args.set_object()["characters"] = value("a");
                          target_->text_control()->run_command("insert", args, nullptr);
                          std::lock_guard<std::mutex> hold(lock_);
                          seconds_.push_back(std::chrono::duration<double>(clock_type::now() - pressed).count());
                      },
                      0);
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          }) {}
    // The latencies of the keys that arrived.
    std::vector<double> stop() {
        stop_ = true;
        thread_.join();
        build_window::pump_until([] { return false; }, std::chrono::milliseconds(100));
        std::lock_guard<std::mutex> hold(lock_);
        return seconds_;
    }

private:
    text_sheet* target_;
    std::atomic<bool> stop_{false};
    std::mutex lock_;
    std::vector<double> seconds_;
    std::thread thread_;
};

double cat_into_pipe_seconds(std::string const& path) {
    clock_type::time_point const start = clock_type::now();
    FILE* pipe = popen(("exec cat '" + path + "'").c_str(), "r");
    if (!pipe) return -1;
    std::vector<char> chunk(1 << 16);
    while (std::fread(chunk.data(), 1, chunk.size(), pipe) > 0) {
    }
    if (pclose(pipe) != 0) return -1;
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

double at(std::vector<double> v, size_t per_mille) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * per_mille / 1000)];
}

void stream_lines(benchmark::State& state) {
    if (!pinned_fonts::setup_failure().empty()) return state.SkipWithError(pinned_fonts::setup_failure().c_str());
    std::string const path = lines_file(int(state.range(0)));
    int64_t const expected = int64_t(file_size(path));
    build_window rig;
    if (!rig.sheet || !rig.addon) return state.SkipWithError("the window did not open its file");

    std::vector<double> streams, cats, streaming_keys, idle_keys;
    for (auto _ : state) {
        key_presser idle(rig.sheet);
        build_window::pump_until([] { return false; }, std::chrono::seconds(2));
        std::vector<double> idle_run = idle.stop();
        idle_keys.insert(idle_keys.end(), idle_run.begin(), idle_run.end());

        key_presser typing(rig.sheet);
        clock_type::time_point const start = clock_type::now();
        value args;
        value_array words;
        words.push_back(value("cat"));
        words.push_back(value(path));
        value_map& members = args.set_object();
        members["cmd"] = value(std::move(words));
        rig.addon->exec().run(args);
        bool const shown = build_window::pump_until([&rig, expected] { return rig.panel_size() >= expected; },
                                                     std::chrono::seconds(600));
        double const took = std::chrono::duration<double>(clock_type::now() - start).count();
        std::vector<double> keys = typing.stop();
        if (!shown) return state.SkipWithError("the last line never reached the panel");
        streaming_keys.insert(streaming_keys.end(), keys.begin(), keys.end());
        streams.push_back(took);
        cats.push_back(cat_into_pipe_seconds(path));
        state.SetIterationTime(took);
        build_window::pump_until([&rig] { return !rig.addon->exec().running(); }, std::chrono::seconds(20));
    }
    state.counters["ours_s_median"] = at(streams, 500);
    state.counters["ours_s_max"] = at(streams, 1000);
    state.counters["cat_s_median"] = at(cats, 500);
    state.counters["ratio_median"] = at(streams, 500) / at(cats, 500);
    state.counters["ratio_max"] = at(streams, 1000) / at(cats, 1000);
    for (auto [name, per_mille] : {std::pair{"median", 500}, std::pair{"p95", 950}, std::pair{"p99", 990}}) {
        double const streaming = at(streaming_keys, size_t(per_mille)) * 1e3;
        double const idle = at(idle_keys, size_t(per_mille)) * 1e3;
        state.counters[std::string("key_ms_streaming_") + name] = streaming;
        state.counters[std::string("key_ms_idle_") + name] = idle;
        state.counters[std::string("key_ratio_") + name] = streaming / idle;
    }
}

// Megabytes: the smaller stream shows how the time grows with the output.
BENCHMARK(stream_lines)
    ->Name("build_output_mb/ours_vs_cat_into_pipe")
    ->Arg(10)
    ->Arg(100)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
