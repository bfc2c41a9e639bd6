// Goto symbol in project over an index of 500,000 symbols (5,000 files of
// 100 definitions each, collated by the index builder from stored
// records), and over the index of the kernel's C files crawled by the
// built program's workers (tests/index/linux_crawl.h; skipped without the
// tree): opening the list to its first screen of 20 rows (the listing
// the builder made after its job, merged with the open files' none, the
// panel's entries and details, the rows made and measured); making that
// listing again after a change, which the builder thread does once per
// job while lookups go on; and each keystroke of
// "alloc", "bufnd" and "initdev" typed one character at a time (scoring,
// sorting and the first screen), median, 90th and 99th percentile.
// `fzy -e` filters the same names from scratch for each prefix, its
// start-up taken off.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "app/quick_panel/project_symbol_source.h"
#include "bench/ui/filter/filter_bench_support.h"
#include "core/task_pool.h"
#include "index/builder/index_build.h"
#include "index/leveldb_crawl_storage.h"
#include "tests/index/linux_crawl.h"
#include "tests/index/symbols/symbol_fixture.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/pinned_fonts.h"

namespace {

using namespace filter_bench;

constexpr int first_screen = 20;
// 5,000 files of 100 definitions give the 500,000 symbols.
constexpr int file_count = 5000;
constexpr int definitions_per_file = 100;
// Typed one character at a time these make 5 + 5 + 7 = 17 keys in each iteration.
char const* const symbol_queries[] = {"alloc", "bufnd", "initdev"};

// Joins two to four parts with underscores and ends with a number from 0 to 999, as in
// buf_lock_17. Nothing stops a name from coming up twice.
std::string random_name(std::mt19937& random) {
    static char const* const parts[] = {"alloc", "buf", "node", "init", "dev", "free", "list", "read", "write",
                                        "lock", "page", "irq", "map", "queue", "get", "set", "put", "ctx"};
    std::string name;
    int const count = 2 + static_cast<int>(random() % 3);
    for (int i = 0; i < count; ++i) {
        if (i) name += '_';
        name += parts[random() % std::size(parts)];
    }
    return name + "_" + std::to_string(random() % 1000);
}

// An index the panel lists, or why there is none.
struct panel_index {
    // Stays null when problem is set, so problem has to be looked at first, as the_index does.
    SP<symbol_index> index;
    // Keyed by syntax hash. The entry here is only a start: kernel_index adds one for each hash
    // that its listing holds.
    syntax_name_table syntax_names{{1, "C"}};
    std::string problem;
};

// Writes made-up records into storage in memory and runs the index builder over them, so no
// crawler and no source tree are needed.
struct built_index : panel_index {
    symbol_test::project_folder folder{"/bench"};
    SP<symbol_test::memory_storage> storage{new symbol_test::memory_storage};
    SP<file_id_table> file_ids{new file_id_table};
    std::vector<std::string> names;

    built_index() {
        // The fixed seed gives the same names on every run, which keeps timings from different
        // runs comparable.
        std::mt19937 random(7);
        index_build_job job{true, 0, "bench", {}, {}};
        // The job's paths are copied into this arena because the string each comes from dies at
        // the end of its round. The arena must outlive run_index_build.
        memory_arena paths;
        for (int f = 0; f < file_count; ++f) {
            catalogue_file const* file = folder.add("src/f" + std::to_string(f) + ".c");
            uint32_t const id = file_ids->add(file, 0);
            std::vector<std::string> file_names;
            std::vector<index_symbol_record> records;
            // All names of a file are made before its first record, so file_names no longer grows,
            // and cannot move its strings, while records are built from them.
            for (int d = 0; d < definitions_per_file; ++d) file_names.push_back(random_name(random));
            for (std::size_t d = 0; d < file_names.size(); ++d)
                records.push_back({int32_t(d + 1), 4, substring(file_names[d]), 1, 0, 3, 'f'});
            std::string const path = symbol_test::project_folder::path_of(file);
            // The record is stored under the same path that the job lists for this file, which
            // ties the two together.
            storage->put(path, symbol_test::stored_record(records, 1));
            job.files.push_back({dupstr(substring(path), &paths), id, 0, 0});
            names.insert(names.end(), file_names.begin(), file_names.end());
        }
        // Read after the last add, so the counter already takes in every file of the job.
        job.stamp = file_ids->counter();
        index = SP<symbol_index>(new symbol_index(storage, file_ids));
        // The builder fills a word index as well as the symbol index. The panel has no use for it,
        // so it is dropped once the constructor ends.
        SP<word_index> words(new word_index);
        run_index_build(*storage, *index, *words, job);
    }
};

// The C files of the kernel's tree crawled by the built program's workers
// and collated, as a window's first job does.
struct kernel_index : panel_index {
    test_support::temporary_folder temp;
    symbol_test::project_folder folder{index_test::linux_root()};
    SP<file_id_table> file_ids{new file_id_table};
    SP<crawl_storage> storage;

    kernel_index() {
        // Tested before the crawl starts; the index stays null and the benchmark is skipped with
        // this text.
        if (index_test::linux_c_files().empty()) {
            problem = "no linux tree: run bench/catalogue/unpack_linux_tree.sh build/bench-repos";
            return;
        }
        // The crawl writes to this storage and the index is then built from it, so both must be
        // given the same object.
        storage = SP<crawl_storage>(new leveldb_crawl_storage(temp.path() + "/Index"));
        index_test::crawl_run const run = index_test::crawl_linux_c_files(
            storage, CORVANE_BINARY_DIR "/bin/corvane_text", temp.path(), CORVANE_BINARY_DIR "/bin/Packages", 1);
        // Either sign is enough to give up: storage that is no longer available, or a crawl that
        // reported being stuck. An index built from a partial crawl would give timings for fewer
        // symbols.
        if (!storage->is_available() || run.any_line_contains("appears stuck")) {
            problem = "the crawl failed";
            return;
        }
        index_build_job job{true, 0, "linux", {}, {}};
        memory_arena paths;
        for (std::string const& name : index_test::linux_c_files()) {
            catalogue_file const* file = folder.add(name);
            std::string const path = symbol_test::project_folder::path_of(file);
            // As in built_index, the path is copied into the arena because the local string is
            // gone before the job runs.
            job.files.push_back({dupstr(substring(path), &paths), file_ids->add(file, 0), 0, 0});
        }
        job.stamp = file_ids->counter();
        index = SP<symbol_index>(new symbol_index(storage, file_ids));
        SP<word_index> words(new word_index);
        // The syntax hashes are known only from the finished listing, so syntax_names is filled
        // after the build.
        run_index_build(*storage, *index, *words, job);
        // Every file is C.
        for (std::vector<uint32_t> const& hashes : index->listing()->syntax_lists)
            for (uint32_t hash : hashes) syntax_names[hash] = "C";
    }
};

// The index is made on the first call, not at program start, so a run that filters these
// benchmarks out does not pay for it.
panel_index* synthetic() {
    static built_index made;
    return &made;
}

// Kept apart from synthetic() so that the crawl happens only when a kernel benchmark runs. A
// failure is kept too, and the later kernel benchmarks are skipped without another crawl.
panel_index* kernel() {
    static kernel_index made;
    return &made;
}

using index_maker = panel_index* (*)();

// Checks the cheap condition first: which() may crawl a whole source tree, so fonts are looked at
// before it. The task pool is also there before any index is made. Null means that the state is
// already marked as skipped.
panel_index* the_index(benchmark::State& state, bool needs_fonts, index_maker which) {
    if (needs_fonts && !pinned_fonts::setup_failure().empty()) {
        state.SkipWithError(pinned_fonts::setup_failure().c_str());
        return nullptr;
    }
    if (!global_task_pool()) init_task_pool();
    panel_index* made = which();
    if (!made->problem.empty()) {
        state.SkipWithError(made->problem.c_str());
        return nullptr;
    }
    return made;
}

// The empty second argument stands for the symbols of open files, of which there are none. Each
// call makes a new source over the index's current listing.
SP<project_symbol_source> make_panel_source(panel_index& built) {
    return make_project_symbol_source(built.index->listing(), {}, built.syntax_names, built.index);
}

// Makes at most 20 rows, and fewer when the filter leaves fewer. Measuring each one makes the pass
// pay for sizing as well as for creating the control.
void first_rows(filter_source& source) {
    for (int row = 0; row < std::min(first_screen, source.row_count()); ++row) {
        SP<control> c = source.create_row_control(row);
        benchmark::DoNotOptimize(c->size_constraints(0, 0));
    }
}

// The names the panel lists, once each, as fzy gets them.
std::string panel_names(filter_source& source) {
    std::string input;
    // Goes by entries and not by rows, so a filter set on the source does not shorten the list.
    // Each name ends with a newline, as fzy reads one candidate per line.
    for (int i = 0; i < source.entry_count(); ++i) input += source.entry_display_text(i).str() + "\n";
    return input;
}

// The key callback gets a prefix and returns its time in seconds. For "alloc" it is called with
// "a", "al", "all", "allo" and "alloc". The filter is not cleared between queries, so the key
// after "alloc" is "b".
template <class Key>
void time_symbol_keystrokes(benchmark::State& state, Key key) {
    std::vector<double> seconds;
    for (auto _ : state) {
        double total = 0;
        int keys = 0;
        for (std::string const query : symbol_queries) {
            for (std::size_t n = 1; n <= query.size(); ++n, ++keys) {
                double const s = key(query.substr(0, n));
                seconds.push_back(s);
                total += s;
            }
        }
        // The iteration's time is the mean of its keys: 34 ms over 17 keys is reported as 2 ms.
        // The percentiles come from the single keys instead, so a slow first letter still shows.
        state.SetIterationTime(total / keys);
    }
    report_with_p99(state, std::move(seconds));
}

void open_to_first_rows(benchmark::State& state, index_maker which) {
    panel_index* built = the_index(state, true, which);
    if (!built) return;
    std::vector<double> seconds;
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        SP<project_symbol_source> source = make_panel_source(*built);
        source->set_filter("");
        first_rows(*source);
        // Taken before the source is released at the end of the pass, so freeing it is not
        // counted.
        double const s = seconds_since(start);
        seconds.push_back(s);
        state.SetIterationTime(s);
        state.counters["rows"] = source->entry_count();
    }
    report_with_p99(state, std::move(seconds));
}

void listing_after_a_change(benchmark::State& state, index_maker which) {
    panel_index* built = the_index(state, false, which);
    if (!built) return;
    std::vector<double> seconds;
    for (auto _ : state) {
        {
            // A change that leaves every symbol as it was.
            auto held = built->index->lock();
            // Done before each refresh, so every pass times a listing made after a change and over
            // the same number of symbols.
            built->index->remove_file(std::numeric_limits<uint32_t>::max());
        }
        // The clock starts after the inner block has released the lock, so neither waiting for it
        // nor the change itself is timed.
        auto const start = std::chrono::steady_clock::now();
        built->index->refresh_listing();
        double const s = seconds_since(start);
        seconds.push_back(s);
        state.SetIterationTime(s);
    }
    report_with_p99(state, std::move(seconds));
}

void keystrokes_ours(benchmark::State& state, index_maker which) {
    panel_index* built = the_index(state, true, which);
    if (!built) return;
    // Made once, outside the loop: only filtering and making rows count for a key.
    SP<project_symbol_source> source = make_panel_source(*built);
    time_symbol_keystrokes(state, [&](std::string const& typed) {
        auto const start = std::chrono::steady_clock::now();
        source->set_filter(substring(typed));
        first_rows(*source);
        return seconds_since(start);
    });
}

void keystrokes_fzy(benchmark::State& state, index_maker which) {
    // Asked before the index is made, since without fzy that work would be for nothing.
    if (!test_support::have_program("fzy")) {
        state.SkipWithError("no fzy");
        return;
    }
    panel_index* built = the_index(state, false, which);
    if (!built) return;
    // The names are copied into one string, so the source can go at the end of this statement.
    std::string const input = panel_names(*make_panel_source(*built));
    double const start_up_median = fzy_start_up(state);
    time_symbol_keystrokes(state, [&](std::string const& typed) {
        double s = 0;
        fzy_lines(typed, input, &s);
        // Kept from going below zero when a run is quicker than the median start-up.
        return std::max(0.0, s - start_up_median);
    });
}

// The second argument only labels the case; the third is the function passed as which. That is how
// one benchmark body serves both indexes.
BENCHMARK_CAPTURE(open_to_first_rows, synthetic, synthetic)->Name("goto_symbol_open_to_first_rows/ours")->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(listing_after_a_change, synthetic, synthetic)->Name("goto_symbol_listing_after_a_change/ours")->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(keystrokes_ours, synthetic, synthetic)->Name("goto_symbol_per_key/ours")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(keystrokes_fzy, synthetic, synthetic)->Name("goto_symbol_per_key/fzy")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
// The first kernel benchmark to run makes the index before its loop starts, so the crawl is in no
// reported time.
BENCHMARK_CAPTURE(open_to_first_rows, kernel, kernel)->Name("goto_symbol_linux_open_to_first_rows/ours")->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(listing_after_a_change, kernel, kernel)->Name("goto_symbol_linux_listing_after_a_change/ours")->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(keystrokes_ours, kernel, kernel)->Name("goto_symbol_linux_per_key/ours")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(keystrokes_fzy, kernel, kernel)->Name("goto_symbol_linux_per_key/fzy")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
