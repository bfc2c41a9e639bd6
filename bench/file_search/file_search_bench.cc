// Find in files over the linux-source tree (unpacked once per build folder
// by bench/catalogue/unpack_linux_tree.sh), page cache warm: the time from
// the start to the end of the search and to its first report, for a literal
// and a regex over git's ignore rules, beside `rg -n`, `grep -rn` and
// `git grep -n` in the same run, the threaded peers on as many threads as
// ours. The results go through the Find Results text as they would to a
// view; the longest main-thread item while they stream (its wall time, and
// the main thread's own time in it, which other threads' turns on its core
// do not stretch) and the peak resident memory are reported with them, and each peer beside ours as the
// ratio ours / peer of the median and of the 95th percentile.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/file_search/linux_tree_search_setup.h"
#include "core/basic_queue_runner.h"
#include "core/init_core.h"
#include "core/main_thread_queue.h"
#include "core/path_functions.h"
#include "core/task_pool.h"
#include "file_search/search_files.h"
#include "file_search/textual_results_handler.h"

namespace {

using search_bench::clock_type;
using search_bench::linux_root;
using search_bench::longest_turn;
using search_bench::time_turn;
using search_bench::seconds_since;

long peak_resident_kib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

struct pattern {
    char const* text;
    bool regex;
};

pattern const patterns[] = {{"spin_lock_irqsave", false}, {"spin_lock(_irq)?\\(", true}};

// Our sorted totals by pattern, for the peers' ratios.
std::vector<double> our_totals[2];

double at_fraction(std::vector<double> const& sorted, double fraction) {
    return sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * fraction))];
}

// Seconds of runs as the counters "median_ms", "p95_ms" and "p99_ms".
void report_tail(benchmark::State& state, std::vector<double> seconds, char const* prefix = "") {
    if (seconds.empty()) return;
    std::sort(seconds.begin(), seconds.end());
    std::string const p = prefix;
    state.counters[p + "median_ms"] = at_fraction(seconds, 0.5) * 1e3;
    state.counters[p + "p95_ms"] = at_fraction(seconds, 0.95) * 1e3;
    state.counters[p + "p99_ms"] = at_fraction(seconds, 0.99) * 1e3;
}

// The threads searching the tree.
unsigned our_threads() { return search_thread_count(80000, std::max(1u, std::thread::hardware_concurrency())); }

// One search through the Find Results text; times in seconds.
struct run_times {
    double total = 0;
    double first_report = 0;
    longest_turn longest_item;
};

// Times every handler call as the main thread runs it.
struct timing_handler final : search_result_handler {
    search_result_handler* inner;
    basic_queue_runner* runner;
    run_times* times;
    clock_type::time_point start;
    template <class Call>
    void timed(Call call) {
        time_turn(&times->longest_item, call);
    }
    void on_begin(unsigned n, search_spec const& s) override {
        timed([&] { inner->on_begin(n, s); });
    }
    void on_file(file_search_result const& r) override {
        if (times->first_report == 0) times->first_report = seconds_since(start);
        timed([&] { inner->on_file(r); });
    }
    void on_error(std::string const& m) override { inner->on_error(m); }
    void on_finished() override {
        timed([&] { inner->on_finished(); });
        times->total = seconds_since(start);
        runner->shutdown();
    }
};

run_times search_once(pattern const& p) {
    auto spec = std::make_unique<search_spec>();
    spec->pattern = std::u32string(p.text, p.text + strlen(p.text));
    spec->regex = p.regex;
    spec->case_sensitive = true;
    spec->use_gitignore = true;
    spec->context_lines = 2;
    spec->context_characters = 100;
    spec->max_file_size = 104857600;
    spec->add_root(substring(linux_root()));
    search_spec* const s = spec.get();
    // Kept as handed over: a view's storage never copies the whole text on
    // an append, so neither does this stand-in.
    std::vector<std::u32string> text;
    auto* results = new textual_results_handler(
        [&text](std::u32string const& piece, std::vector<SelectionRegion> const&, search_spec const&) {
            text.push_back(piece);
        },
        {}, std::move(spec), false);

    basic_queue_runner runner(&px_main_work_queue());
    run_times times;
    clock_type::time_point const start = clock_type::now();
    timing_handler timing;
    timing.inner = results;
    timing.runner = &runner;
    timing.times = &times;
    timing.start = start;
    s->handler = &timing;
    start_search(s);
    runner.run();
    benchmark::DoNotOptimize(text.size());
    return times;
}

void bm_engine(benchmark::State& state) {
    if (linux_root().empty()) return state.SkipWithError("no linux tree: unpack_linux_tree.sh failed");
    pattern const& p = patterns[state.range(0)];
    search_once(p);  // warms the page cache
    std::vector<double> totals, firsts;
    double longest = 0;
    double longest_cpu = 0;
    for (auto _ : state) {
        run_times const t = search_once(p);
        state.SetIterationTime(t.total);
        totals.push_back(t.total);
        firsts.push_back(t.first_report);
        longest = std::max(longest, t.longest_item.wall);
        longest_cpu = std::max(longest_cpu, t.longest_item.own);
    }
    report_tail(state, totals);
    std::sort(totals.begin(), totals.end());
    our_totals[state.range(0)] = totals;
    report_tail(state, firsts, "first_report_");
    state.counters["longest_main_item_ms"] = longest * 1e3;
    state.counters["longest_main_item_cpu_ms"] = longest_cpu * 1e3;
    state.counters["peak_resident_mib"] = double(peak_resident_kib()) / 1024;
    state.counters["threads"] = our_threads();
}

// A peer's whole run, its output thrown away.
void bm_peer(benchmark::State& state, char const* name) {
    if (linux_root().empty()) return state.SkipWithError("no linux tree: unpack_linux_tree.sh failed");
    pattern const& p = patterns[state.range(0)];
    std::string const quoted = std::string("'") + p.text + "'";
    std::string const root = "'" + linux_root() + "'";
    // The threaded peers get as many threads as our search.
    std::string const threads = std::to_string(our_threads());
    std::string command;
    if (std::string(name) == "rg")
        command = "rg -j " + threads + " -n --hidden -g '!.git' " + (p.regex ? "" : "-F ") + "-e " + quoted + " " + root;
    else if (std::string(name) == "grep")
        command = std::string("grep -rn --exclude-dir=.git ") + (p.regex ? "-P " : "-F ") + "-e " + quoted + " " + root;
    else
        command = "git -C " + root + " grep --threads " + threads + " -n --untracked " + (p.regex ? "-P " : "-F ") +
                  "-e " + quoted;
    command += " > /dev/null";
    if (std::system(command.c_str()) != 0) return state.SkipWithError("the peer failed");
    std::vector<double> totals;
    for (auto _ : state) {
        clock_type::time_point const start = clock_type::now();
        std::system(command.c_str());
        double const t = seconds_since(start);
        state.SetIterationTime(t);
        totals.push_back(t);
    }
    report_tail(state, totals);
    std::vector<double> const& ours = our_totals[state.range(0)];
    if (ours.empty()) return;
    std::sort(totals.begin(), totals.end());
    state.counters["ours_over_peer_median"] = at_fraction(ours, 0.5) / at_fraction(totals, 0.5);
    state.counters["ours_over_peer_p95"] = at_fraction(ours, 0.95) / at_fraction(totals, 0.95);
}

void bm_rg(benchmark::State& state) { bm_peer(state, "rg"); }
void bm_grep(benchmark::State& state) { bm_peer(state, "grep"); }
void bm_git_grep(benchmark::State& state) { bm_peer(state, "git grep"); }

// Argument 0: the literal, 1: the regex.
BENCHMARK(bm_engine)->Name("find_in_files_linux/ours")->Arg(0)->Arg(1)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(bm_rg)->Name("find_in_files_linux/rg")->Arg(0)->Arg(1)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(bm_grep)->Name("find_in_files_linux/grep")->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(bm_git_grep)->Name("find_in_files_linux/git_grep")->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
