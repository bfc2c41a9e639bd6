// The console under a flood of the log: 100,000 lines into a console that
// keeps the last 3,000 ("console_max_history_lines"), each line's
// main-thread time on its own, against a GTK 3 program that appends the
// same lines to a shown GtkTextView and trims it to 3,000 lines
// (peers/gtk_text_view_log.c, on the display rig). Reports the median,
// 95th and 99th percentiles of both in microseconds and ours ÷ the
// peer's, plus each side's whole time per line, the peer's layout after
// the flood included.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "app/window/panels/console_panel.h"
#include "core/log_message_router.h"
#include "core/main_thread_queue.h"
#include "core/notification_manager.h"
#include "core/settings_loader.h"
#include "plugin/python_version.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/services/text_services.h"
#include "tests/core/run_queue_until.h"
#include "tests/support/child_process.h"
#include "tests/support/display_rig.h"
#include "tests/support/pinned_fonts.h"
#include "tests/tandril/text/services/services_test_loader.h"

namespace {

constexpr int line_count = 100000;
constexpr int kept_lines = 3000;

// The same lines as the peer's.
std::string log_line(int n) {
    char out[256];
    std::snprintf(out, sizeof out,
                  "plugin_host: package %d loaded from /home/user/.config/corvane/Packages/P%d in %d ms\n", n,
                  n % 97, n % 13);
    return out;
}

void drain() {
    bool ran = false;
    px_run_on_main_thread([&ran] { ran = true; }, 0);
    run_until(&px_main_work_queue(), [&ran] { return ran; });
}

struct percentiles {
    double median = 0, p95 = 0, p99 = 0, mean = 0;
};

percentiles of(std::vector<double> seconds) {
    percentiles out;
    if (seconds.empty()) return out;
    out.mean = std::accumulate(seconds.begin(), seconds.end(), 0.0) / double(seconds.size()) * 1e6;
    std::sort(seconds.begin(), seconds.end());
    auto at = [&seconds](size_t per_mille) {
        return seconds[std::min(seconds.size() - 1, seconds.size() * per_mille / 1000)] * 1e6;
    };
    out.median = at(500);
    out.p95 = at(950);
    out.p99 = at(990);
    return out;
}

// Each line's seconds in our console.
std::vector<double> our_lines() {
    register_plist_keys();
    set_notification_manager(new NotificationManager(true));
    services_test::loader resources;
    settings_loader settings_files(&resources, nullptr);
    auto services = std::make_unique<TextServices>(&resources, &settings_files, nullptr, nullptr, false);
    drain();
    std::vector<double> seconds;
    {
        log_message_router router;
        router.stop_buffering();
        SP<settings> window_settings(new settings);
        window_settings->set("console_max_history_lines", value::make_int(kept_lines));
        SP<console_panel> console(new console_panel(&router, window_settings, *services, python_3_14,
                                                    [](int, std::string const&) {}));
        log_location const where{"bench", "console_bench.cc", 1};
        seconds.reserve(line_count);
        for (int i = 0; i < line_count; ++i) {
            std::string const line = log_line(i);
            auto const start = std::chrono::steady_clock::now();
            // A complete line comes without its line break.
            console->log(where, line.data(), line.size() - 1);
            seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        auto const start = std::chrono::steady_clock::now();
        console->layout();
        drain();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    services.reset();
    drain();
    destroy_notification_manager();
    return seconds;
}

// The peer's lines, then its layout after them; empty when it did not run.
std::vector<double> peer_lines(std::string* failure) {
    test_support::display_rig rig;
    if (!rig.error().empty()) {
        *failure = rig.error();
        return {};
    }
    test_support::child_result const result = test_support::run_child(
        {GTK_TEXT_VIEW_LOG, std::to_string(line_count), std::to_string(kept_lines)}, rig.environment());
    std::vector<double> seconds;
    std::istringstream lines(result.out);
    for (double s = 0; lines >> s;) seconds.push_back(s);
    if (result.status != 0 || seconds.size() != size_t(line_count) + 1) {
        *failure = "the GTK peer failed: " + result.err;
        return {};
    }
    return seconds;
}

void console_flood(benchmark::State& state) {
    if (!pinned_fonts::setup_failure().empty()) return state.SkipWithError(pinned_fonts::setup_failure().c_str());
    std::vector<double> ours, peer;
    std::string failure;
    for (auto _ : state) {
        ours = our_lines();
        peer = peer_lines(&failure);
    }
    // The last entry of each is the layout after the flood.
    double const ours_after = ours.back();
    ours.pop_back();
    percentiles const o = of(ours);
    state.counters["ours_median_us"] = o.median;
    state.counters["ours_p95_us"] = o.p95;
    state.counters["ours_p99_us"] = o.p99;
    state.counters["ours_whole_us_per_line"] = o.mean + ours_after * 1e6 / line_count;
    if (peer.empty()) return state.SkipWithError(failure.c_str());
    double const peer_after = peer.back();
    peer.pop_back();
    percentiles const p = of(peer);
    state.counters["gtk_median_us"] = p.median;
    state.counters["gtk_p95_us"] = p.p95;
    state.counters["gtk_p99_us"] = p.p99;
    state.counters["gtk_whole_us_per_line"] = p.mean + peer_after * 1e6 / line_count;
    state.counters["ratio_median"] = o.median / p.median;
    state.counters["ratio_p95"] = o.p95 / p.p95;
    state.counters["ratio_p99"] = o.p99 / p.p99;
    state.counters["ratio_whole"] =
        state.counters["ours_whole_us_per_line"] / state.counters["gtk_whole_us_per_line"];
}

BENCHMARK(console_flood)->Name("console_100k_lines_kept_3000/ours_vs_gtk_text_view")->Iterations(1)->Unit(
    benchmark::kSecond);

}  // namespace
