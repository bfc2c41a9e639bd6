// 10,000 file writes across 100 watched folders: the process's CPU time
// (the writer's own excluded) and, per folder, the time from its first
// write to the first callback naming it, for our inotify watch against
// GLib's GFileMonitor on the same folders. A round ends once every folder
// was reported and a second has passed without a callback, so late,
// rate-limited reports count too.

#include <benchmark/benchmark.h>
#include <gio/gio.h>
#include <glib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/default_file_system.h"
#include "core/main_thread_queue.h"
#include "core/tempfile.h"
#include "platform/file_watch/watch.h"
#include "bench/platform/start_platform.h"

namespace {

using steady = std::chrono::steady_clock;

// Each folder gets 10,000 / 100 = 100 files. Keep write_count a multiple of folder_count, or the
// writer would reach file numbers that watched_tree did not create.
constexpr int folder_count = 100;
constexpr int write_count = 10000;

// RUSAGE_SELF covers all threads of the process, RUSAGE_THREAD only the calling one; run_round
// subtracts the second from the first.
double cpu_seconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    auto seconds = [](timeval t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The folders, each with the files the writer rewrites.
struct watched_tree {
    // Every file exists before a watch starts, so the rounds rewrite files and create none.
    watched_tree() : root(create_tempdir()) {
        for (int f = 0; f < folder_count; ++f) {
            folders.push_back(std::string(root->path()) + "/folder" + std::to_string(f));
            mkdir(folders.back().c_str(), 0755);
            for (int i = 0; i < write_count / folder_count; ++i) std::ofstream(file(f, i)) << "start";
        }
    }
    std::string file(int folder, int index) const { return folders[folder] + "/file" + std::to_string(index); }

    std::unique_ptr<tempfile> root;
    std::vector<std::string> folders;
};

// What one round saw.
struct round_record {
    // Indexed by folder number. The writer thread fills first_write, and run_round reads it only
    // after joining that thread; the other fields belong to the thread that runs the loop.
    std::vector<steady::time_point> first_write = std::vector<steady::time_point>(folder_count);
    std::vector<steady::time_point> first_report = std::vector<steady::time_point>(folder_count);
    std::vector<bool> reported = std::vector<bool>(folder_count);
    int reported_count = 0;
    steady::time_point last_report;

    // Every callback moves last_report, but only a folder's first one sets its latency. A folder
    // reported at 5 ms and again at 900 ms keeps 5 ms, and the round cannot end before 1,900 ms.
    void report(int folder) {
        last_report = steady::now();
        if (reported[folder]) return;
        reported[folder] = true;
        first_report[folder] = last_report;
        ++reported_count;
    }
};

// The callbacks find the round here. It is null between rounds, so a callback that comes then is
// dropped.
round_record* current_round = nullptr;

// Writes every file once from a thread of its own and runs the loop until
// the round is over. Adds the CPU time and the latencies to the totals.
void run_round(watched_tree const& tree, double* cpu, double* writing, std::vector<double>* latencies_ms) {
    round_record round;
    current_round = &round;
    std::atomic<bool> written{false};
    std::atomic<double> writer_cpu{0};
    // Taken before the writer starts, so that the whole of its time lies inside the span it is
    // later subtracted from.
    double const cpu_before = cpu_seconds(RUSAGE_SELF);
    std::thread writer([&] {
        double const own_before = cpu_seconds(RUSAGE_THREAD);
        auto const began = steady::now();
        for (int n = 0; n < write_count; ++n) {
            // Goes round the folders: write 250 is file 2 of folder 50. The first 100 writes thus
            // touch each folder once, and their times are the starts of the latencies. The time is
            // taken before fopen, since opening with "w" already truncates the file and can be
            // reported.
            int const folder = n % folder_count;
            if (n < folder_count) round.first_write[folder] = steady::now();
            if (FILE* out = std::fopen(tree.file(folder, n / folder_count).c_str(), "w")) {
                std::fputs("changed", out);
                std::fclose(out);
            }
        }
        writer_cpu = cpu_seconds(RUSAGE_THREAD) - own_before;
        *writing += std::chrono::duration<double>(steady::now() - began).count();
        written = true;
    });
    // last_report means something only once a folder was reported, which the count before it
    // ensures.
    auto over = [&] {
        return written && round.reported_count == folder_count && steady::now() - round.last_report > std::chrono::seconds(1);
    };
    // A folder that is never reported would keep the round open for good; after 60 seconds it ends
    // without it.
    auto const give_up = steady::now() + std::chrono::seconds(60);
    while (!over() && steady::now() < give_up) {
        // Must not block: in the quiet second no event would wake the loop to check over() again.
        // It sleeps only when nothing was dispatched, so waiting costs little CPU time.
        if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The writer uses this function's locals, and its CPU time and first_write are complete only
    // after the join.
    writer.join();
    *cpu += cpu_seconds(RUSAGE_SELF) - cpu_before - writer_cpu;
    // An unreported folder adds no latency; report_figures counts it from the gap.
    for (int f = 0; f < folder_count; ++f)
        if (round.reported[f])
            latencies_ms->push_back(std::chrono::duration<double, std::milli>(round.first_report[f] - round.first_write[f]).count());
    // round is about to go out of scope.
    current_round = nullptr;
}

// The writer's own time shows whether a watch slows the programs writing.
void report_figures(benchmark::State& state, double cpu, double writing, std::vector<double> latencies_ms,
                    int rounds) {
    // Five full rounds give 500 latencies: the median is entry 250 and the p99 entry 495. With 498
    // latencies, folders_missed would be 2.
    std::sort(latencies_ms.begin(), latencies_ms.end());
    state.counters["cpu_ms_per_round"] = cpu * 1000 / rounds;
    state.counters["writing_ms_per_round"] = writing * 1000 / rounds;
    if (latencies_ms.empty()) return;
    state.counters["latency_median_ms"] = latencies_ms[latencies_ms.size() / 2];
    state.counters["latency_p99_ms"] = latencies_ms[latencies_ms.size() * 99 / 100];
    state.counters["folders_missed"] = double(folder_count * rounds) - double(latencies_ms.size());
}

// From folder path to number, for on_our_change. It points to a local of file_writes_ours and is
// set only while that runs.
std::map<std::string, int>* folder_numbers = nullptr;

// The path must equal the folder's string exactly; reports for other paths are ignored.
void on_our_change(char const* path, int, void*) {
    auto const found = folder_numbers->find(path);
    if (current_round && found != folder_numbers->end()) current_round->report(found->second);
}

void file_writes_ours(benchmark::State& state) {
    if (!start_platform()) {
        state.SkipWithError("the platform could not start");
        return;
    }
    watched_tree tree;
    std::map<std::string, int> numbers;
    for (int f = 0; f < folder_count; ++f) numbers[tree.folders[f]] = f;
    folder_numbers = &numbers;
    default_file_system file_system{&px_main_work_queue(), 2};
    px_watch_t* watch = px_watch_create(tree.folders[0].c_str(), &file_system, on_our_change, nullptr);
    // Folder 0 is the watch's own, so the others start at 1. The loop below then blocks until all
    // 100 are watched, so that no round writes to a folder too early.
    for (int f = 1; f < folder_count; ++f) px_watch_advise_subdir(watch, tree.folders[f].c_str(), px_watch_unknown_flags);
    while (watch->watched_paths.size() < size_t(folder_count)) g_main_context_iteration(nullptr, TRUE);
    double cpu = 0, writing = 0;
    std::vector<double> latencies;
    int rounds = 0;
    for (auto _ : state) {
        run_round(tree, &cpu, &writing, &latencies);
        ++rounds;
    }
    report_figures(state, cpu, writing, latencies, rounds);
    // on_our_change follows folder_numbers without a null check, so the watch goes first.
    px_watch_destroy(watch);
    folder_numbers = nullptr;
}

// The folder's number travels in the user data pointer itself, so no lookup is needed; folder 0
// arrives as a null pointer. Any kind of event counts as a report.
void on_glib_change(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent, gpointer folder) {
    if (current_round) current_round->report(int(reinterpret_cast<intptr_t>(folder)));
}

void file_writes_gfilemonitor(benchmark::State& state) {
    if (!start_platform()) {
        state.SkipWithError("the platform could not start");
        return;
    }
    watched_tree tree;
    std::vector<GFileMonitor*> monitors;
    for (int f = 0; f < folder_count; ++f) {
        GFile* folder = g_file_new_for_path(tree.folders[f].c_str());
        GFileMonitor* monitor = g_file_monitor_directory(folder, G_FILE_MONITOR_NONE, nullptr, nullptr);
        g_object_unref(folder);
        if (!monitor) {
            state.SkipWithError("g_file_monitor_directory failed");
            return;
        }
        g_signal_connect(monitor, "changed", G_CALLBACK(on_glib_change), reinterpret_cast<gpointer>(intptr_t(f)));
        monitors.push_back(monitor);
    }
    double cpu = 0, writing = 0;
    std::vector<double> latencies;
    int rounds = 0;
    for (auto _ : state) {
        run_round(tree, &cpu, &writing, &latencies);
        ++rounds;
    }
    report_figures(state, cpu, writing, latencies, rounds);
    // The monitors were kept referenced through all rounds; each is cancelled before its reference
    // is dropped.
    for (GFileMonitor* monitor : monitors) {
        g_file_monitor_cancel(monitor);
        g_object_unref(monitor);
    }
}

}  // namespace

// The library's own time includes each round's quiet second, so compare the counters instead.
BENCHMARK(file_writes_ours)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(file_writes_gfilemonitor)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
