// The symbol index over the C files (.c and .h) of the linux-source-6.1
// tree (tests/index/linux_crawl.h): crawled by the built program's 4
// workers into a fresh database and collated by the index builder, as a
// window's first job does. Reports the collation's time and the index's
// size, times the listing goto symbol in project opens from (made again
// after each job, on the builder's thread), and checks find_by_name against
// universal-ctags: the share of ctags's function definitions returned at
// their file and line, of the files small enough to be indexed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/file_info.h"
#include "core/init_core.h"
#include "index/builder/index_build.h"
#include "index/file_indexer.h"
#include "index/leveldb_crawl_storage.h"
#include "tests/index/linux_crawl.h"
#include "tests/index/linux_ctags.h"
#include "tests/index/symbols/symbol_fixture.h"
#include "tests/support/temporary_folder.h"

namespace {

using clock_type = std::chrono::steady_clock;
using index_test::ctags_tags;
using index_test::is_universal_ctags;
using index_test::linux_c_files;
using index_test::linux_root;
using index_test::run_ctags;
using index_test::tag;

constexpr int workers = 4;
std::string const program = CORVANE_BINARY_DIR "/bin/corvane_text";
std::string const packages = CORVANE_BINARY_DIR "/bin/Packages";

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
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
        for (std::string const& name : linux_c_files()) {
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
    init_core();
    crawler::worker_count(workers);
    if (linux_c_files().empty()) return state.SkipWithError("no linux tree: run bench/catalogue/unpack_linux_tree.sh");
    if (!is_universal_ctags()) return state.SkipWithError(CORVANE_CTAGS " is not universal-ctags");
    test_support::temporary_folder temp;
    SP<crawl_storage> storage(new leveldb_crawl_storage(temp.path() + "/Index"));
    index_test::crawl_run const run = index_test::crawl_linux_c_files(storage, program, temp.path(), packages, 1);
    if (!storage->is_available() || run.any_line_contains("appears stuck")) {
        return state.SkipWithError("the crawl failed");
    }
    if (!run_ctags(temp.path() + "/tags")) return state.SkipWithError("ctags failed");
    std::set<tag> const functions = ctags_tags(temp.path() + "/tags", 'f');
    linux_symbol_index made(storage);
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

BENCHMARK(bm_symbol_index_against_ctags)->Name("symbol_index_linux_c/found_by_name_against_ctags")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
