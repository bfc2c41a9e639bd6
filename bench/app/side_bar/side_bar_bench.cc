// The side bar's folder tree over a folder of 10,000 files: from the
// click that expands it to its first screen of rows made and laid out (the
// rows a frame draws), and a merge that adds 1,000 files to the expanded
// folder, from the catalogue's notices to the rows told. Each reports the
// median and 90th percentile of its passes.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/side_bar/folder_catalogue_data_source.h"
#include "core/default_file_system.h"
#include "tests/catalogue/resource_test_support.h"
#include "tests/support/median_and_tail.h"
#include "ui/rows/flattened_tree_data_source.h"
#include "ui/rows/tree_data_source.h"
#include "ui/rows/tree_node_changes.h"

namespace {

using clock_type = std::chrono::steady_clock;
constexpr int files = 10000;
constexpr int screen_rows = 60;

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

// Members are set up before the constructor's body runs, in the order declared: the file system
// needs main's queue, so main comes first. The catalogue is declared last and is released first.
struct wide_folder {
    wide_folder() {
        // With watching off, files written later are picked up by the explicit rescan, which makes
        // the start of a merge a known moment.
        catalogue_watch_enabled = false;
        for (int i = 0; i < files; ++i) tree.write("f" + std::to_string(i) + ".txt", "");
        folder = SP<catalogue>(new catalogue(&file_system, tree.root(), {}, {}, {}, {}, {}, true,
                                             detect_path_functions(tree.root(), false), nullptr, 1));
        // Serves the queue until the first scan is over, so benchmarks start from a complete
        // folder.
        main.run_until([this] { return !folder->is_busy(); });
    }
    resource_test::package_tree tree;
    resource_test::requester main;
    default_file_system file_system{&main.queue, 1};
    SP<catalogue> folder;
};

void BM_expand_to_first_rows(benchmark::State& state) {
    wide_folder w;
    std::vector<double> passes;
    for (auto _ : state) {
        auto const start = clock_type::now();
        SP<folder_catalogue_data_source> rows(new folder_catalogue_data_source(w.folder, nullptr, nullptr, "", true));
        tree_data_source top(true);
        top.insert_child(rows.get(), -1);
        SP<flattened_tree_data_source> model(new flattened_tree_data_source(&top));
        // Set before the expansion, so that the model is told of the rows it brings.
        rows->set_subscriber(model.get());
        expand_node(rows.get(), model.get(), false);
        for (int row = 0; row < screen_rows; ++row) {
            SP<control> made = model->create_row_control(row);
            if (made) made->layout();
            benchmark::DoNotOptimize(made.get());
        }
        passes.push_back(seconds_since(start));
        // The pass is already timed. The links between rows, model and top are plain pointers, so
        // they are undone before the three are destroyed.
        rows->set_subscriber(nullptr);
        top.remove_all_children();
    }
    report_median_and_tail(state, passes);
}
BENCHMARK(BM_expand_to_first_rows)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_merge_of_a_thousand_files(benchmark::State& state) {
    wide_folder w;
    SP<folder_catalogue_data_source> rows(new folder_catalogue_data_source(w.folder, nullptr, nullptr, "", true));
    // Expanded once and kept so through all rounds, with no flattened model listening.
    expand_node(rows.get(), nullptr, false);
    std::vector<double> passes;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new subfolder each round, more0 to more9, so the files are always additions. The tree
        // grows from 10,000 to 20,000 files over the ten rounds.
        std::string const dir = "more" + std::to_string(round++);
        for (int i = 0; i < 1000; ++i) w.tree.write(dir + "/g" + std::to_string(i) + ".txt", "");
        state.ResumeTiming();
        // Started after the files are written, so the pass holds only the rescan and the queue
        // work that follows it.
        auto const start = clock_type::now();
        w.folder->rescan(w.tree.root(), true, nullptr);
        w.main.run_until([&] { return !w.folder->is_busy(); });
        passes.push_back(seconds_since(start));
    }
    benchmark::DoNotOptimize(row_count(rows.get()));
    report_median_and_tail(state, passes);
}
BENCHMARK(BM_merge_of_a_thousand_files)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
