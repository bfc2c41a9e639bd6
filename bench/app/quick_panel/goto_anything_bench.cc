// Goto anything over a folder of 100,000 files (the kernel's file list as
// empty files, scanned by the folder catalogue once): opening the list to
// its first screen of 20 rows (the project's entries, their filter entries,
// the source and the rows made and measured; apart, the rows once the list
// is built), and each keystroke of
// "main", "srcui" and "tbufcc" typed one character at a time (scoring,
// sorting and the first screen), median, 90th and 99th percentile. `fzy -e`
// filters the same display texts from scratch for each prefix, its start-up
// taken off; the top-20 overlap with fzy for each whole query is reported.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/quick_panel/parallel_filter_entries.h"
#include "app/quick_panel/project_folder_files.h"
#include "app/window/folders/folder_list.h"
#include "catalogue/catalogue.h"
#include "core/default_file_system.h"
#include "core/main_thread_queue.h"
#include "core/task_pool.h"
#include "tests/core/run_queue_until.h"
#include "bench/ui/filter/filter_bench_support.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/temporary_folder.h"
#include "ui/filter/filter_source.h"

namespace {

using namespace filter_bench;

constexpr int first_screen = 20;
// The path list must supply at least this many names; with fewer, the folder is not made and the
// benchmarks here are skipped.
constexpr std::size_t folder_files = 100000;

// The folder on disk and its catalogue, made once.
struct scanned_folder {
    // Members are destroyed in reverse order, so the folder on disk goes last, after the file
    // system, the folder list and the catalogue that work over it.
    test_support::temporary_folder folder;
    default_file_system file_system{&px_main_work_queue(), 4};
    SP<folder_list> folders{new folder_list};
    std::unique_ptr<project_folder_files> files;
    bool ready = false;

    // Each early return leaves ready false, which the_folder turns into a skipped benchmark, so no
    // timing is taken over a partly written tree.
    scanned_folder() {
        std::vector<std::string> const paths = paths_of(folder_files);
        if (paths.size() < folder_files) return;
        std::string const root = folder.path() + "/linux";
        for (std::string const& p : paths) {
            std::filesystem::path const path = std::filesystem::path(root) / p;
            // Opening with O_CREAT makes the file but not its parents, so these come first. A
            // folder that already exists is no error, which matters because many paths share one.
            std::filesystem::create_directories(path.parent_path());
            int const fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
            if (fd < 0) return;
            ::close(fd);
        }
        // The flag is global and is not put back, so it also holds for whatever runs later in the
        // process. It has to be off before project_folder_files is made.
        catalogue_watch_enabled = false;
        folders->add_folder(substring(root));
        files = std::make_unique<project_folder_files>(folders, SP<settings>(new settings), &file_system);
        // The scan needs the main thread's queue to be served, and here this thread does it until
        // scanned() holds.
        ready = run_until(&px_main_work_queue(), [this] { return files->scanned(); });
    }
};

// On failure the state is already marked as skipped and null comes back, so callers just return.
// Fonts are checked first, so a font failure does not cost writing 100,000 files.
scanned_folder* the_folder(benchmark::State& state, bool needs_fonts) {
    if (needs_fonts && !pinned_fonts::setup_failure().empty()) {
        state.SkipWithError(pinned_fonts::setup_failure().c_str());
        return nullptr;
    }
    if (!global_task_pool()) init_task_pool();
    // Built on the first call that gets this far and shared by the later ones. A failed build is
    // not tried again: ready stays false and each later caller is skipped too.
    static scanned_folder made;
    if (!made.ready) state.SkipWithError("the kernel's source is missing (linux-source-6.1) or the scan failed");
    return made.ready ? &made : nullptr;
}

// The entries stay beside the source built from them, so that display_texts can hand fzy the very
// strings that the source filters.
struct goto_list {
    goto_file_entries entries;
    SP<filter_source> source;
};

// Records from the folder become goto entries, their display texts become filter entries, and the
// source takes those over. It is made anew on each call, so a caller can time the whole of it.
goto_list make_list(project_folder_files& files) {
    goto_list made;
    std::vector<project_folder_files::record> records;
    files.list_files(&records);
    append_folder_file_entries(records, *files.folder_list(), 0, &made.entries, global_task_pool());
    std::vector<substring> texts;
    texts.reserve(made.entries.entries.size());
    for (goto_file_entry const& e : made.entries.entries) texts.push_back(e.display);
    // The filter entries are made with this arena, so it moves into the source with them and lives
    // as long as they do. Moving the unique_ptr leaves the arena at the same address.
    auto arena = std::make_unique<memory_arena>(4096);
    std::vector<filter_entry> entries = make_filter_entries(texts, arena.get(), global_task_pool());
    made.source = SP<filter_source>(
        new filter_source(std::move(entries), std::move(arena), "quick_panel", 0, global_task_pool()));
    return made;
}

// A query with fewer than 20 matches makes only the rows it has, and one with none makes nothing.
// Each control is dropped before the next, so a later call makes its rows again.
void first_rows(filter_source& source) {
    for (int row = 0; row < std::min(first_screen, source.row_count()); ++row) {
        SP<control> c = source.create_row_control(row);
        benchmark::DoNotOptimize(c->size_constraints(0, 0));
    }
}

void open_to_first_rows(benchmark::State& state) {
    scanned_folder* made = the_folder(state, true);
    if (!made) return;
    std::vector<double> seconds;
    std::vector<double> after_build;
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        goto_list list = make_list(*made->files);
        // Splits the pass: s covers building and rows, while after_build covers only the filter
        // and the rows.
        auto const built = std::chrono::steady_clock::now();
        list.source->set_filter("");
        first_rows(*list.source);
        double const s = seconds_since(start);
        seconds.push_back(s);
        after_build.push_back(seconds_since(built));
        state.SetIterationTime(s);
    }
    std::sort(after_build.begin(), after_build.end());
    // With 10 passes this takes index 5, the upper of the two middle values, and turns seconds
    // into milliseconds.
    state.counters["rows_after_build_median_ms"] = after_build[after_build.size() / 2] * 1e3;
    report_with_p99(state, std::move(seconds));
}

std::vector<std::string> display_texts(goto_list const& list) {
    std::vector<std::string> out;
    for (goto_file_entry const& e : list.entries.entries) out.push_back(e.display.str());
    return out;
}

// One list serves all the keys, so building it is not timed. The second callback clears the
// filter, and its time is not part of what the first returns.
void keystrokes_ours(benchmark::State& state) {
    scanned_folder* made = the_folder(state, true);
    if (!made) return;
    goto_list list = make_list(*made->files);
    time_keystrokes(
        state,
        [&](std::string const& typed) {
            auto const start = std::chrono::steady_clock::now();
            list.source->set_filter(substring(typed));
            first_rows(*list.source);
            return seconds_since(start);
        },
        [&] { list.source->set_filter(""); });

    // Without fzy only the overlap counters are left out; the timings above stand.
    if (!test_support::have_program("fzy")) return;
    std::string const input = lines_of(display_texts(list));
    for (std::string const query : typed_queries) {
        list.source->set_filter(substring(query));
        std::vector<std::string> const theirs = fzy_lines(query, input, nullptr);
        // Limited to the lines fzy gave: if it matched 12, the set holds at most 12 names.
        std::set<std::string> top(theirs.begin(), theirs.begin() + std::min<std::size_t>(first_screen, theirs.size()));
        int shared = 0;
        for (int row = 0; row < std::min(first_screen, list.source->row_count()); ++row)
            shared += top.count(list.source->entry_display_text(list.source->entry_of_row(row)).str()) ? 1 : 0;
        state.counters["top20_shared_" + query] = shared;
        // Cleared so the next query starts from the full list.
        list.source->set_filter("");
    }
}

void keystrokes_fzy(benchmark::State& state) {
    if (!test_support::have_program("fzy")) {
        state.SkipWithError("no fzy");
        return;
    }
    // No rows are made here, so fonts are not needed.
    scanned_folder* made = the_folder(state, false);
    if (!made) return;
    std::string const input = lines_of(display_texts(make_list(*made->files)));
    double const start_up_median = fzy_start_up(state);
    time_keystrokes(
        state,
        [&](std::string const& typed) {
            double s = 0;
            fzy_lines(typed, input, &s);
            // A run can take less than the median start-up: 3 ms against 4 ms counts as 0, not as
            // -1 ms.
            return std::max(0.0, s - start_up_median);
        },
        [] {});
}

// With manual time the reported figure is what SetIterationTime was given, so set-up and the
// freeing of each list stay out of it.
BENCHMARK(open_to_first_rows)->Name("goto_open_to_first_rows/ours")->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(keystrokes_ours)->Name("goto_per_key/ours")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(keystrokes_fzy)->Name("goto_per_key/fzy")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
