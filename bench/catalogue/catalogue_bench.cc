// The folder catalogue on the linux-source-6.1 tree (about 80,000 files,
// unpacked once per build folder by unpack_linux_tree.sh): the first scan
// with two and four I/O workers, in turns with find (wall time median and
// tail, their ratios, and the processor time of each), beside git ls-files
// in the same run (and with the C sources excluded), the resident memory per file, and one file created deep in the
// watched tree, from the write to the listener's event, with the listings
// that change cost; and an append to a file the file watcher follows, from
// the write to its listener.
//
// Before measuring, the catalogue is checked against find, name for name.

#include <fcntl.h>
#include <glib.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "catalogue/catalogue.h"
#include "catalogue/file_watcher.h"
#include "core/default_file_system.h"
#include "core/init_core.h"
#include "core/main_thread_queue.h"
#include "core/string_buffer.h"
#include "platform/px_init.h"
#include "tests/support/resident_bytes.h"

extern char** environ;

namespace {

using clock_type = std::chrono::steady_clock;

double ms_since(clock_type::time_point start) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

double cpu_ms_of(rusage const& used) {
    return (double(used.ru_utime.tv_sec + used.ru_stime.tv_sec) * 1e3 +
            double(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e3);
}

// The processor time of this whole process so far (every thread).
double process_cpu_ms() {
    rusage used{};
    getrusage(RUSAGE_SELF, &used);
    return cpu_ms_of(used);
}

double at_fraction(std::vector<double> sorted, double fraction) {
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * fraction))];
}

void report(benchmark::State& state, std::vector<double> passes) {
    if (passes.empty()) return;
    std::sort(passes.begin(), passes.end());
    state.counters["median_ms"] = passes[passes.size() / 2];
    state.counters["max_ms"] = passes.back();
}

std::string executable_dir() {
    char path[4096];
    ssize_t const n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    path[n] = 0;
    std::string text(path);
    return text.substr(0, text.rfind('/'));
}

// The unpacked tree, or "" when it cannot be had.
std::string const& linux_root() {
    static std::string const root = [] {
        init_core();
        int argc = 1;
        char name[] = "catalogue_bench";
        char* args[] = {name, nullptr};
        char** argv = args;
        if (!px_init("Corvane Text", "org.corvane.text", &argc, &argv, true)) return std::string();
        std::string const data = executable_dir() + "/../bench-data";
        std::string const command = std::string(CORVANE_SOURCE_DIR) + "/bench/catalogue/unpack_linux_tree.sh '" + data + "'";
        if (std::system(command.c_str()) != 0) return std::string();
        return data + "/linux";
    }();
    return root;
}

// Runs the GLib loop, which runs the main queue, until `done`.
template <class Done>
void run_loop_until(Done done) {
    while (!done()) g_main_context_iteration(nullptr, TRUE);
}

default_file_system& file_system(int workers) {
    static default_file_system two(&px_main_work_queue(), 2);
    static default_file_system four(&px_main_work_queue(), 4);
    return workers == 4 ? four : two;
}

SP<catalogue> scan(std::string const& root, int workers, include_exclude_filter const& files = {}) {
    SP<catalogue> made(new catalogue(&file_system(workers), root, files, {}, {}, {}, {}, true,
                                     detect_path_functions(root, false), nullptr, 1));
    run_loop_until([&] { return !made->is_busy(); });
    return made;
}

// Runs a program with its output thrown away; false when it fails. The
// processor time it took (user and system) goes to *cpu_ms when given.
bool run_quiet(std::vector<std::string> const& args, double* cpu_ms = nullptr) {
    std::vector<char*> argv;
    for (std::string const& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int const spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    rusage used{};
    wait4(pid, &status, 0, &used);
    if (cpu_ms) *cpu_ms = cpu_ms_of(used);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::set<std::string> find_lines(std::string const& root, std::string const& test) {
    std::set<std::string> lines;
    FILE* out = popen(("find '" + root + "' -mindepth 1 " + test).c_str(), "r");
    if (!out) return lines;
    char line[8192];
    while (fgets(line, sizeof line, out)) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        lines.insert(text.substr(root.size() + 1));
    }
    pclose(out);
    return lines;
}

// "" when the catalogue holds exactly what find lists (links to folders as
// directories, other links as files), else the first difference.
std::string compare_with_find(catalogue* c, std::string const& root) {
    std::set<std::string> files;
    std::set<std::string> dirs;
    std::vector<catalogue_dir*> stack{c->root_dir()};
    while (!stack.empty()) {
        catalogue_dir* d = stack.back();
        stack.pop_back();
        for (catalogue_dir* sub : d->subdirs) {
            dirs.insert(sub->path.substr(root.size() + 1).str());
            stack.push_back(sub);
        }
        string_buffer path;
        for (catalogue_file* f : d->files) {
            f->relative_path(&path);
            files.insert(path.str());
        }
    }
    std::set<std::string> const want_files = find_lines(root, "! -type d ! \\( -type l -xtype d \\)");
    std::set<std::string> const want_dirs = find_lines(root, "\\( -type d -o \\( -type l -xtype d \\) \\)");
    for (auto const& [have, want, what] : {std::tuple{&files, &want_files, "file"}, std::tuple{&dirs, &want_dirs, "dir"}}) {
        std::vector<std::string> diff;
        std::set_symmetric_difference(have->begin(), have->end(), want->begin(), want->end(), std::back_inserter(diff));
        if (!diff.empty()) return std::string(what) + " differs from find: " + diff.front();
    }
    return "";
}

using test_support::resident_bytes;

// What the tree itself holds: the directory records, their arenas (names,
// paths, file records), vectors and map entries.
uint64_t held_bytes(catalogue* c) {
    uint64_t bytes = 0;
    std::vector<catalogue_dir*> stack{c->root_dir()};
    while (!stack.empty()) {
        catalogue_dir* d = stack.back();
        stack.pop_back();
        bytes += sizeof(catalogue_dir) + d->arena.allocated_bytes() + 8 * (d->subdirs.capacity() + d->files.capacity()) +
                 8 * (d->hidden_dirs.capacity() + d->hidden_files.capacity());
        // An unordered_map node (key, value, next link, cached hash) and its bucket.
        bytes += sizeof(substring) + 3 * sizeof(void*) + sizeof(void*);
        for (catalogue_dir* sub : d->subdirs) stack.push_back(sub);
    }
    return bytes;
}

void bm_first_scan_ours(benchmark::State& state) {
    std::string const& root = linux_root();
    if (root.empty()) return state.SkipWithError("no linux tree: unpack_linux_tree.sh failed");
    catalogue_watch_enabled = false;
    int const workers = static_cast<int>(state.range(0));
    file_system(workers);
    {
        long const before = resident_bytes();
        SP<catalogue> c = scan(root, workers);
        long const after = resident_bytes();
        std::string const problem = compare_with_find(c.get(), root);
        if (!problem.empty()) return state.SkipWithError(problem.c_str());
        uint64_t name_bytes = 0;
        std::vector<catalogue_file*> all;
        c->find_files("", &all);
        for (catalogue_file const* f : all) name_bytes += f->name.length();
        state.counters["files"] = c->file_count();
        state.counters["dirs"] = c->root_dir()->subtree_dirs;
        state.counters["rss_bytes_per_file_beyond_name"] =
            static_cast<double>(after - before - static_cast<long>(name_bytes)) / c->file_count();
        state.counters["held_bytes_per_file_beyond_name"] =
            static_cast<double>(held_bytes(c.get()) - name_bytes) / c->file_count();
    }
    std::vector<double> passes;
    for (auto _ : state) {
        auto const start = clock_type::now();
        SP<catalogue> c = scan(root, workers);
        passes.push_back(ms_since(start));
        benchmark::DoNotOptimize(c->file_count());
    }
    report(state, passes);
}

// With the C sources and headers excluded (two thirds of the files), which
// the listing leaves out before their stats.
void bm_first_scan_ours_excluding(benchmark::State& state) {
    std::string const& root = linux_root();
    if (root.empty()) return state.SkipWithError("no linux tree: unpack_linux_tree.sh failed");
    catalogue_watch_enabled = false;
    include_exclude_filter sources;
    sources.exclude = {parse_pattern("*.c"), parse_pattern("*.h")};
    size_t const want = find_lines(root, "! -type d ! \\( -type l -xtype d \\) ! -name '*.[ch]'").size();
    if (static_cast<size_t>(scan(root, 2, sources)->file_count()) != want) {
        return state.SkipWithError("the filtered catalogue differs from find");
    }
    std::vector<double> passes;
    for (auto _ : state) {
        auto const start = clock_type::now();
        SP<catalogue> c = scan(root, 2, sources);
        passes.push_back(ms_since(start));
        benchmark::DoNotOptimize(c->file_count());
    }
    report(state, passes);
}

// Ours with the process's two I/O workers and `find` in turns, so that
// both meet the same moments of a shared machine: wall time median and
// tail of each and their ratios, and the processor time each spent (all our
// threads; find's whole process), which the machine's load stretches less.
void bm_first_scan_against_find(benchmark::State& state) {
    std::string const& root = linux_root();
    if (root.empty()) return state.SkipWithError("no linux tree: unpack_linux_tree.sh failed");
    catalogue_watch_enabled = false;
    file_system(2);
    scan(root, 2);  // warms the caches as find's first run does
    if (!run_quiet({"find", root})) return state.SkipWithError("find failed");
    std::vector<double> ours, theirs, ours_cpu, theirs_cpu;
    for (auto _ : state) {
        double const cpu_before = process_cpu_ms();
        auto const start = clock_type::now();
        SP<catalogue> c = scan(root, 2);
        ours.push_back(ms_since(start));
        ours_cpu.push_back(process_cpu_ms() - cpu_before);
        benchmark::DoNotOptimize(c->file_count());
        c.reset();
        double find_cpu = 0;
        auto const find_start = clock_type::now();
        if (!run_quiet({"find", root}, &find_cpu)) return state.SkipWithError("find failed");
        theirs.push_back(ms_since(find_start));
        theirs_cpu.push_back(find_cpu);
    }
    for (auto const& [name, values] : {std::pair{"ours", &ours}, std::pair{"find", &theirs}}) {
        std::string const n = name;
        state.counters[n + "_median_ms"] = at_fraction(*values, 0.5);
        state.counters[n + "_p95_ms"] = at_fraction(*values, 0.95);
        state.counters[n + "_p99_ms"] = at_fraction(*values, 0.99);
    }
    state.counters["ours_over_find_median"] = at_fraction(ours, 0.5) / at_fraction(theirs, 0.5);
    state.counters["ours_over_find_p95"] = at_fraction(ours, 0.95) / at_fraction(theirs, 0.95);
    state.counters["ours_over_find_p99"] = at_fraction(ours, 0.99) / at_fraction(theirs, 0.99);
    state.counters["ours_cpu_median_ms"] = at_fraction(ours_cpu, 0.5);
    state.counters["find_cpu_median_ms"] = at_fraction(theirs_cpu, 0.5);
}

void bm_first_scan_git_ls_files(benchmark::State& state) {
    std::string const& root = linux_root();
    if (root.empty()) return state.SkipWithError("no linux tree: unpack_linux_tree.sh failed");
    std::vector<double> passes;
    for (auto _ : state) {
        auto const start = clock_type::now();
        if (!run_quiet({"git", "-C", root, "ls-files", "-co", "--exclude-standard"})) {
            return state.SkipWithError("git ls-files failed");
        }
        passes.push_back(ms_since(start));
    }
    report(state, passes);
}

// Hears of added files by name.
class added_listener final : public file_change_listener {
public:
    void file_added(catalogue_file* f, int64_t, uint64_t) override { last_added = f->name.str(); }
    void file_removed(catalogue_file* f, int64_t, uint64_t) override { last_removed = f->name.str(); }
    std::string last_added;
    std::string last_removed;
};

void bm_incremental_change(benchmark::State& state) {
    std::string const& root = linux_root();
    if (root.empty()) return state.SkipWithError("no linux tree: unpack_linux_tree.sh failed");
    catalogue_watch_enabled = true;
    SP<catalogue> c = scan(root, 2);
    if (!c->is_watching()) return state.SkipWithError("no watch");
    added_listener listener;
    c->add_listener(&listener);
    // Let the directory watches of the first scan settle.
    auto const settle = clock_type::now();
    while (ms_since(settle) < 2000) g_main_context_iteration(nullptr, FALSE);
    std::string const folder = root + "/drivers/gpu/drm/amd/display/dc/dml/dcn32";
    std::vector<double> passes;
    uint64_t listings = 0;
    int n = 0;
    for (auto _ : state) {
        std::string const name = "bench_new_" + std::to_string(n++) + ".c";
        uint64_t const before = c->listings_requested();
        auto const start = clock_type::now();
        std::ofstream(folder + "/" + name) << "x";
        run_loop_until([&] { return listener.last_added == name; });
        passes.push_back(ms_since(start));
        listings += c->listings_requested() - before;
        state.PauseTiming();
        std::remove((folder + "/" + name).c_str());
        run_loop_until([&] { return listener.last_removed == name; });
        state.ResumeTiming();
    }
    c->remove_listener(&listener);
    c->stop();
    report(state, passes);
    state.counters["listings_per_change"] = static_cast<double>(listings) / static_cast<double>(passes.size());
}

// Counts what a watched file's listener hears.
class counting_watch final : public file_watch_listener {
public:
    void check_started(std::string const&) override {}
    void file_changed(std::string const&, file_info const&) override { ++changes; }
    void file_removed(std::string const&) override {}
    int changes = 0;
};

// An append to a watched file, from the write to file_changed: the
// platform's 100 ms and the watcher's 500 ms of coalescing, then one stat.
void bm_file_watcher_append(benchmark::State& state) {
    std::string const& root = linux_root();
    if (root.empty()) return state.SkipWithError("no linux tree: unpack_linux_tree.sh failed");
    std::string const path = root + "/../watched_file.txt";
    std::ofstream(path) << "x";
    file_watcher watcher(&file_system(2));
    counting_watch listener;
    watcher.watch(path, &listener);
    run_loop_until([&] { return listener.changes == 1; });
    // The directory's watch is made asynchronously, so an append before it
    // is in place goes unheard: append until one is heard.
    for (int const first = listener.changes; listener.changes == first;) {
        std::ofstream(path, std::ios::app) << "more";
        auto const start = clock_type::now();
        while (listener.changes == first && ms_since(start) < 2000) g_main_context_iteration(nullptr, FALSE);
    }
    std::vector<double> passes;
    for (auto _ : state) {
        int const before = listener.changes;
        auto const start = clock_type::now();
        std::ofstream(path, std::ios::app) << "more";
        run_loop_until([&] { return listener.changes > before; });
        passes.push_back(ms_since(start));
    }
    watcher.unwatch(path, &listener);
    report(state, passes);
}

}  // namespace

BENCHMARK(bm_file_watcher_append)->Name("file_watcher_append_to_event")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(bm_first_scan_ours)->Name("catalogue_first_scan_linux/ours")->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(bm_first_scan_ours_excluding)->Name("catalogue_first_scan_linux/ours_without_c_sources")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(bm_first_scan_against_find)->Name("catalogue_first_scan_linux/ours_against_find")->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(bm_first_scan_git_ls_files)->Name("catalogue_first_scan_linux/git_ls_files")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(bm_incremental_change)->Name("catalogue_incremental_linux/new_file_to_event")->Unit(benchmark::kMillisecond)->Iterations(20);
