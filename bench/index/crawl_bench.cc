// The project index on the C files (.c and .h) of the linux-source-6.1 tree
// that bench/zgit/make_bench_repos.sh makes under $CORVANE_BENCH_REPOS
// (default build/bench-repos): a full crawl with 4 workers into a fresh
// database, its wall time, the processor time of the workers (cpu_s) and of
// the crawling process (crawler_cpu_s), and the database's size on disk,
// against universal-ctags and GNU Global over the same files in the same
// run (ctags's processor time is its cpu_s); and the warm reopen, a new
// storage over a database whose every record is current, to the job's end,
// when the index is ready.
//
// Before the warm reopen is measured, the database is checked against
// ctags: of the kinds the C syntax lists, function definitions and macros,
// the share of ctags's tags that the index holds by name and line, in the
// files of at most 4 MiB (larger ones are left unindexed).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include "core/file_info.h"
#include "core/init_core.h"
#include "core/string_buffer.h"
#include "index/crawler.h"
#include "index/file_indexer.h"
#include "index/index_records.h"
#include "index/leveldb_crawl_storage.h"
#include "tests/index/linux_crawl.h"
#include "tests/index/linux_ctags.h"
#include "tests/support/child_process.h"
#include "tests/support/median_and_tail.h"
#include "tests/support/temporary_folder.h"

namespace {

using clock_type = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int workers = 4;
std::string const program = CORVANE_BINARY_DIR "/bin/corvane_text";
std::string const builtin_packages = CORVANE_BINARY_DIR "/bin/Packages";

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

using index_test::crawl_run;
using index_test::ctags_tags;
using index_test::is_universal_ctags;
using index_test::linux_root;
using index_test::run_ctags;
using index_test::tag;

std::vector<std::string> const& c_files() { return index_test::linux_c_files(); }

// The processor time (user and system) of this process or of its children
// that ended and were waited for: beside the wall time, a figure that the
// machine's load and the workers' lower priority sway less.
double processor_seconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

uint64_t folder_bytes(std::string const& folder) {
    uint64_t bytes = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file()) bytes += it->file_size();
    }
    return bytes;
}

// Runs a peer to its end; false when it fails.
bool run_peer(std::vector<std::string> const& argv) {
    test_support::child_process peer(argv, {});
    return peer.started() && peer.finish(30 * 60 * 1000) == 0;
}

crawl_run crawl(SP<crawl_storage> storage, std::string const& scratch, uint64_t stamp) {
    return index_test::crawl_linux_c_files(std::move(storage), program, scratch, builtin_packages, stamp);
}

// The stamp the workers stored, which makes every record current.
uint64_t stored_stamp(crawl_storage& storage) {
    file_record_header header;
    read_file_record_header(storage, linux_root() + "/" + c_files().front(), &header);
    return header.stamp;
}

char const* setup_problem() {
    init_core();
    crawler::worker_count(workers);
    if (crawler::worker_count(0) != workers) return "the worker count was fixed elsewhere";
    if (c_files().empty()) return "no linux tree: run bench/zgit/make_bench_repos.sh";
    return nullptr;
}

// A crawled database kept for the whole run.
struct kept_database {
    test_support::temporary_folder temp;
    SP<crawl_storage> storage;
    std::string problem;

    kept_database() {
        storage = SP<crawl_storage>(new leveldb_crawl_storage(temp.path() + "/Index"));
        crawl_run const run = crawl(storage, temp.path(), 1);
        if (!storage->is_available()) problem = "the database is unavailable";
        if (run.any_line_contains("appears stuck")) problem = "a worker got stuck";
    }
};

kept_database& kept() {
    static kept_database database;
    return database;
}

// One repetition is one timed pass, by manual time.
void bm_full_crawl_ours(benchmark::State& state) {
    if (char const* problem = setup_problem()) return state.SkipWithError(problem);
    for (auto _ : state) {
        test_support::temporary_folder temp;
        SP<crawl_storage> storage(new leveldb_crawl_storage(temp.path() + "/Index"));
        double const workers_before = processor_seconds(RUSAGE_CHILDREN);
        double const own_before = processor_seconds(RUSAGE_SELF);
        crawl_run const run = crawl(storage, temp.path(), 1);
        if (!storage->is_available()) return state.SkipWithError("the database is unavailable");
        if (run.any_line_contains("appears stuck")) return state.SkipWithError("a worker got stuck");
        state.SetIterationTime(run.seconds);
        state.counters["cpu_s"] = processor_seconds(RUSAGE_CHILDREN) - workers_before;
        state.counters["crawler_cpu_s"] = processor_seconds(RUSAGE_SELF) - own_before;
        storage.reset();
        state.counters["database_bytes"] = static_cast<double>(folder_bytes(temp.path() + "/Index"));
    }
    state.counters["files"] = static_cast<double>(c_files().size());
}

void bm_full_crawl_ctags(benchmark::State& state) {
    if (char const* problem = setup_problem()) return state.SkipWithError(problem);
    if (!is_universal_ctags()) return state.SkipWithError(CORVANE_CTAGS " is not universal-ctags");
    for (auto _ : state) {
        test_support::temporary_folder temp;
        double const before = processor_seconds(RUSAGE_CHILDREN);
        auto const start = clock_type::now();
        if (!run_ctags(temp.path() + "/tags")) return state.SkipWithError("ctags failed");
        state.SetIterationTime(seconds_since(start));
        state.counters["cpu_s"] = processor_seconds(RUSAGE_CHILDREN) - before;
        state.counters["database_bytes"] = static_cast<double>(folder_bytes(temp.path()));
    }
}

#ifdef CORVANE_GTAGS
void bm_full_crawl_gtags(benchmark::State& state) {
    if (char const* problem = setup_problem()) return state.SkipWithError(problem);
    test_support::temporary_folder lists;
    std::string const list = lists.path() + "/files";
    {
        std::ofstream out(list);
        for (std::string const& name : c_files()) out << name << '\n';
    }
    for (auto _ : state) {
        test_support::temporary_folder temp;
        auto const start = clock_type::now();
        if (!run_peer({CORVANE_GTAGS, "-C", linux_root(), "-f", list, temp.path()})) {
            return state.SkipWithError("gtags failed");
        }
        state.SetIterationTime(seconds_since(start));
        state.counters["database_bytes"] = static_cast<double>(folder_bytes(temp.path()));
    }
}
#endif

// The share of the tags whose file's record has a definition of that name
// on that line, of the files small enough to be indexed.
double share_indexed(crawl_storage& storage, std::set<tag> const& tags) {
    std::string const root = linux_root() + "/";
    size_t found = 0;
    size_t counted = 0;
    std::string file;
    bool indexed = false;
    std::set<std::pair<std::string, int>> definitions;
    for (auto const& [path, name, line] : tags) {
        if (path != file) {
            file = path;
            definitions.clear();
            file_info info;
            indexed = stat_file((root + file).c_str(), &info) &&
                      static_cast<uint64_t>(info.size) <= max_indexed_file_size;
            string_buffer value;
            uint32_t hash = 0;
            std::vector<index_symbol_record> records;
            if (indexed && read_file_record(storage, root + file, &value, &hash, &records)) {
                for (index_symbol_record const& r : records) {
                    if (!(r.flags & symbol_reference_flag)) definitions.insert({r.name.str(), r.row + 1});
                }
            }
        }
        if (!indexed) continue;
        ++counted;
        if (definitions.count({name, line})) ++found;
    }
    return counted ? static_cast<double>(found) / static_cast<double>(counted) : 0;
}

// Fails the run when a kind the C syntax lists is missing from the index.
void bm_symbol_kinds_against_ctags(benchmark::State& state) {
    if (char const* problem = setup_problem()) return state.SkipWithError(problem);
    if (!is_universal_ctags()) return state.SkipWithError(CORVANE_CTAGS " is not universal-ctags");
    kept_database& database = kept();
    if (!database.problem.empty()) return state.SkipWithError(database.problem.c_str());
    test_support::temporary_folder temp;
    if (!run_ctags(temp.path() + "/tags")) return state.SkipWithError("ctags failed");
    std::set<tag> const functions = ctags_tags(temp.path() + "/tags", 'f');
    std::set<tag> const macros = ctags_tags(temp.path() + "/tags", 'd');
    double function_share = 0;
    double macro_share = 0;
    for (auto _ : state) {
        function_share = share_indexed(*database.storage, functions);
        macro_share = share_indexed(*database.storage, macros);
    }
    state.counters["ctags_functions"] = static_cast<double>(functions.size());
    state.counters["ctags_macros"] = static_cast<double>(macros.size());
    state.counters["functions_indexed_share"] = function_share;
    state.counters["macros_indexed_share"] = macro_share;
    if (function_share < 0.95) return state.SkipWithError("function definitions are missing from the index");
    if (macro_share < 0.95) return state.SkipWithError("macros are missing from the index");
}

void bm_warm_reopen(benchmark::State& state) {
    if (char const* problem = setup_problem()) return state.SkipWithError(problem);
    kept_database& database = kept();
    if (!database.problem.empty()) return state.SkipWithError(database.problem.c_str());
    uint64_t const stamp = stored_stamp(*database.storage);
    std::string const folder = database.storage->path().str();
    // leveldb's lock admits one open database per folder.
    database.storage.reset();
    for (auto _ : state) {
        auto const start = clock_type::now();
        SP<crawl_storage> storage(new leveldb_crawl_storage(folder));
        crawl_run const run = crawl(storage, database.temp.path(), stamp);
        state.SetIterationTime(seconds_since(start));
        if (run.any_line_contains("spawning ")) {
            state.SkipWithError("a record was not current");
            break;
        }
    }
    database.storage = SP<crawl_storage>(new leveldb_crawl_storage(folder));
}

// Ours and the peers' repetitions are interleaved (run_benchmarks_interleaved)
// so that all meet the same moments of the shared machine.
void timed_passes(benchmark::internal::Benchmark* b, int passes) {
    with_median_and_tail(b->Iterations(1)->UseManualTime(), benchmark::kMillisecond, passes);
}

}  // namespace

BENCHMARK(bm_full_crawl_ours)->Name("full_crawl_linux_c/ours_4_workers")->Apply([](auto* b) { timed_passes(b, 3); });
BENCHMARK(bm_full_crawl_ctags)->Name("full_crawl_linux_c/ctags")->Apply([](auto* b) { timed_passes(b, 3); });
#ifdef CORVANE_GTAGS
BENCHMARK(bm_full_crawl_gtags)->Name("full_crawl_linux_c/gtags")->Apply([](auto* b) { timed_passes(b, 3); });
#endif
BENCHMARK(bm_symbol_kinds_against_ctags)->Name("full_crawl_linux_c/symbol_kinds_against_ctags")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(bm_warm_reopen)->Name("warm_reopen_linux_c/to_index_ready")->Apply([](auto* b) { timed_passes(b, 5); });
