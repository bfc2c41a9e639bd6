// The project index on the C files (.c and .h) of the linux-source-6.1 tree
// that bench/zgit/make_bench_repos.sh makes under $CORVANE_BENCH_REPOS
// (default build/bench-repos): a full crawl with 4 workers into a fresh
// database, its wall time and the database's size on disk, against
// universal-ctags and GNU Global over the same files in the same run; and
// the warm reopen, a new storage over a database whose every record is
// current, to the job's end, when the index is ready.
//
// Before the warm reopen is measured, the database is checked against
// ctags: of the kinds the C syntax lists, function definitions and macros,
// the share of ctags's tags that the index holds by name and line, in the
// files of at most 4 MiB (larger ones are left unindexed). The symbol index
// collated from it is checked the same way through find_by_name, and the
// listing goto symbol in project opens from is timed over it.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/file_info.h"
#include "core/init_core.h"
#include "core/string_buffer.h"
#include "index/crawler.h"
#include "index/file_indexer.h"
#include "index/index_records.h"
#include "index/builder/index_build.h"
#include "index/leveldb_crawl_storage.h"
#include "tests/index/linux_crawl.h"
#include "tests/index/symbols/symbol_fixture.h"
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
using index_test::linux_root;

std::vector<std::string> const& c_files() { return index_test::linux_c_files(); }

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
        crawl_run const run = crawl(storage, temp.path(), 1);
        if (!storage->is_available()) return state.SkipWithError("the database is unavailable");
        if (run.any_line_contains("appears stuck")) return state.SkipWithError("a worker got stuck");
        state.SetIterationTime(run.seconds);
        storage.reset();
        state.counters["database_bytes"] = static_cast<double>(folder_bytes(temp.path() + "/Index"));
    }
    state.counters["files"] = static_cast<double>(c_files().size());
}

// Whether the ctags found is universal-ctags.
bool is_universal_ctags() {
    test_support::child_process version({CORVANE_CTAGS, "--version"}, {});
    return version.started() && version.finish(10000) == 0 &&
           version.out().find("Universal Ctags") != std::string::npos;
}

// Only C, .h included, links not followed: the files the crawl gets.
bool run_ctags(std::string const& tags_file) {
    return run_peer({CORVANE_CTAGS, "-R", "--languages=C", "--langmap=C:.c.h", "--links=no", "--excmd=number",
                     "-f", tags_file, linux_root()});
}

void bm_full_crawl_ctags(benchmark::State& state) {
    if (char const* problem = setup_problem()) return state.SkipWithError(problem);
    if (!is_universal_ctags()) return state.SkipWithError(CORVANE_CTAGS " is not universal-ctags");
    for (auto _ : state) {
        test_support::temporary_folder temp;
        auto const start = clock_type::now();
        if (!run_ctags(temp.path() + "/tags")) return state.SkipWithError("ctags failed");
        state.SetIterationTime(seconds_since(start));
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

// ctags's tags of one kind letter as (file, name, line), relative paths.
using tag = std::tuple<std::string, std::string, int>;

std::set<tag> ctags_tags(std::string const& tags_file, char kind) {
    std::set<tag> tags;
    std::ifstream in(tags_file);
    std::string const root = linux_root() + "/";
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '!') continue;
        size_t const name_end = line.find('\t');
        size_t const file_end = line.find('\t', name_end + 1);
        size_t const address_end = line.find(";\"\t", file_end + 1);
        if (address_end == std::string::npos || address_end + 3 >= line.size()) continue;
        if (line[address_end + 3] != kind) continue;
        std::string file = line.substr(name_end + 1, file_end - name_end - 1);
        if (file.rfind(root, 0) == 0) file.erase(0, root.size());
        tags.insert({file, line.substr(0, name_end), std::atoi(line.c_str() + file_end + 1)});
    }
    return tags;
}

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

// The symbol index of the database, as the builder collates it after the
// crawl, over catalogue entries of the crawled files.
struct linux_symbol_index {
    symbol_test::project_folder folder{linux_root()};
    SP<file_id_table> file_ids{new file_id_table};
    SP<symbol_index> symbols;
    SP<word_index> words{new word_index};
    double collation_seconds = 0;

    explicit linux_symbol_index(SP<crawl_storage> const& storage)
        : symbols(new symbol_index(storage, file_ids)) {
        index_build_job job{true, 0, "linux", {}, {}};
        memory_arena paths;
        for (std::string const& name : c_files()) {
            catalogue_file const* file = folder.add(name);
            std::string const path = symbol_test::project_folder::path_of(file);
            job.files.push_back({dupstr(substring(path), &paths), file_ids->add(file, 0), 0, 0});
        }
        job.stamp = file_ids->counter();
        auto const start = clock_type::now();
        run_index_build(*storage, *symbols, *words, job);
        collation_seconds = seconds_since(start);
    }
};

// ctags's function definitions that find_by_name returns at their file and
// line, of the files small enough to be indexed; one lookup per name.
double share_found_by_name(symbol_index& symbols, std::set<tag> const& tags) {
    std::string const root = linux_root() + "/";
    std::map<std::string, std::vector<std::pair<std::string, int>>> by_name;
    for (auto const& [path, name, line] : tags) {
        file_info info;
        if (stat_file((root + path).c_str(), &info) && static_cast<uint64_t>(info.size) <= max_indexed_file_size)
            by_name[name].push_back({root + path, line});
    }
    size_t found = 0;
    size_t counted = 0;
    std::vector<symbol_location> results;
    for (auto const& [name, places] : by_name) {
        results.clear();
        symbols.find_by_name({"linux"}, substring(name), 0, 0, {}, {}, &results);
        std::set<std::pair<std::string, int>> defined;
        for (symbol_location const& r : results) defined.insert({r.path, r.row});
        for (auto const& place : places) {
            ++counted;
            if (defined.count(place)) ++found;
        }
    }
    return counted ? static_cast<double>(found) / static_cast<double>(counted) : 0;
}

// The index over the kernel: its collation and size, the listing goto
// symbol in project opens from, and the share of ctags's functions that
// find_by_name returns. Fails the run when that share is low.
void bm_symbol_index_against_ctags(benchmark::State& state) {
    if (char const* problem = setup_problem()) return state.SkipWithError(problem);
    if (!is_universal_ctags()) return state.SkipWithError(CORVANE_CTAGS " is not universal-ctags");
    kept_database& database = kept();
    if (!database.problem.empty()) return state.SkipWithError(database.problem.c_str());
    test_support::temporary_folder temp;
    if (!run_ctags(temp.path() + "/tags")) return state.SkipWithError("ctags failed");
    std::set<tag> const functions = ctags_tags(temp.path() + "/tags", 'f');
    linux_symbol_index made(database.storage);
    double share = 0;
    std::vector<double> listing_seconds;
    for (auto _ : state) {
        auto const start = clock_type::now();
        share = share_found_by_name(*made.symbols, functions);
        state.SetIterationTime(seconds_since(start));
        for (int i = 0; i < 5; ++i) {
            {
                // A change that leaves every symbol as it was.
                auto held = made.symbols->lock();
                made.symbols->remove_file(std::numeric_limits<uint32_t>::max());
            }
            auto const listing_start = clock_type::now();
            made.symbols->refresh_listing();
            listing_seconds.push_back(seconds_since(listing_start));
        }
    }
    {
        auto held = made.symbols->lock();
        state.counters["symbols"] = static_cast<double>(made.symbols->symbol_count());
        state.counters["locations"] = static_cast<double>(made.symbols->location_count());
        state.counters["memory_bytes"] = static_cast<double>(made.symbols->memory_bytes());
    }
    state.counters["listed_rows"] = static_cast<double>(made.symbols->listing()->rows.size());
    state.counters["collation_s"] = made.collation_seconds;
    std::sort(listing_seconds.begin(), listing_seconds.end());
    state.counters["listing_median_ms"] = 1000 * listing_seconds[listing_seconds.size() / 2];
    state.counters["ctags_functions"] = static_cast<double>(functions.size());
    state.counters["functions_found_by_name_share"] = share;
    if (share < 0.95) return state.SkipWithError("find_by_name misses ctags's function definitions");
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
BENCHMARK(bm_symbol_index_against_ctags)->Name("symbol_index_linux_c/found_by_name_against_ctags")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(bm_warm_reopen)->Name("warm_reopen_linux_c/to_index_ready")->Apply([](auto* b) { timed_passes(b, 5); });
