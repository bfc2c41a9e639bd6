// Editor events and requests through the real plugin_runner-3.14, with
// this process as its editor:
// - event_delivery: a no-op on_modified listener; the time from sending
//   event 7 to its reply.
// - view_size_in_text_command / view_size_from_plugin_thread: 100,000
//   view_size calls timed one by one in Python, inside a text command's
//   run (event 50, requests on "recv") and on a plug-in thread ("arecv").
// Each reports the median and 99th percentile.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/plugin/transport/runner_bench_editor.h"
#include "core/clock.h"

namespace {

using namespace plugin_api;
using runner_bench::bench_editor;

// Each benchmark starts an editor with this plug-in source and drives it through numbered
// messages. Event delivery is timed on this side, one sample per iteration. For view_size, Python
// times the calls and sends back one logged line with two numbers, which report_logged parses into
// the same counters that report_percentiles fills. Those counters, rather than the loop's own
// time, carry the results.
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

void report_percentiles(benchmark::State& state, std::vector<double>& latencies) {
    if (latencies.empty()) return;
    std::sort(latencies.begin(), latencies.end());
    // Indexes into the sorted samples: with 20,000 of them the median is element 10,000 and the
    // 99th percentile element 19,800. The Python side picks its elements by the same rule.
    state.counters["median_us"] = latencies[latencies.size() / 2];
    state.counters["p99_us"] = latencies[latencies.size() * 99 / 100];
}

void event_delivery(benchmark::State& state) {
    bench_editor editor(bench_plugin);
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
    // Both numbers must parse; an empty or different log line ends in an error instead of zero
    // counters.
    if (std::sscanf(logged.c_str(), "%lf %lf", &median, &p99) != 2) {
        state.SkipWithError("the plug-in reported nothing");
        return;
    }
    state.counters["median_us"] = median;
    state.counters["p99_us"] = p99;
}

constexpr int64_t size_calls = 100000;

void view_size_in_text_command(benchmark::State& state) {
    bench_editor editor(bench_plugin);
    object_id command = 0;
    // The command's object id is assigned at run time, so it is looked up by name in the reply.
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
    bench_editor editor(bench_plugin);
    for (auto _ : state) {
        // The call only starts the thread, so its return does not mean the measurements are done.
        editor.send<6>("import Bench.bench as b; b.sizes_on_a_thread(" + std::to_string(size_calls) + ")");
        // Keeps taking the thread's messages until one yields 3, or until the editor is no longer
        // ok, which prevents an endless wait.
        while (editor.ok() && editor.next_async() != 3) {
        }
    }
    if (!editor.ok()) state.SkipWithError("the runner stopped answering");
    report_logged(state, editor.logged);
}

}  // namespace

// A fixed count gives the percentiles a known sample size.
BENCHMARK(event_delivery)->Iterations(20000)->Unit(benchmark::kMicrosecond);
// One iteration is enough, since it already covers 100,000 timed calls.
BENCHMARK(view_size_in_text_command)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(view_size_from_plugin_thread)->Iterations(1)->Unit(benchmark::kMillisecond);
