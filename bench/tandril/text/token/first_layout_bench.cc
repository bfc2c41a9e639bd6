// What the main thread does between a big file's load and its first screen:
// the layout added, its extent and the walk that draws the first screen, on
// the 47 MB Python file the opening benchmark opens, loaded as plain text the
// way a sheet loads it. Each iteration loads the file afresh (so the runs lie
// in memory as a real load leaves them) and then lays it out; the counters
// give both in ms, at the median and the 90th percentile, the layout over the
// load (the share of the opening the layout adds after the load is done), and
// the slices that measure the rest of the text after the first screen.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/main_thread_queue.h"
#include "core/task_pool.h"
#include "tandril/text/token/source/file_read_queue.h"
#include "tandril/text/token/storage/token_storage.h"
#include "tests/core/run_queue_until.h"
#include "tests/render/fixed_advance_font.h"
#include "tests/support/latency_files.h"
#include "tests/support/median_and_tail.h"
#include "tests/tandril/text/token/source/kept_storage_source.h"

namespace {

// A window's height of text.
constexpr double screen_height = 1000;

// Counts the units the first screen's walk reports.
struct screen_walk : layout_observer {
    size_t units = 0;
    void unit(layout_unit const&) override { ++units; }
    bool wants_clusters() const override { return false; }
};

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void bm_first_layout(benchmark::State& state) {
    init_core();
    if (!global_task_pool()) init_task_pool();
    open_file_read_gate();
    std::string const& path = test_support::large_python_file();
    if (path.empty()) return state.SkipWithError("no Python standard library to read");
    SP<SyntaxHandle> const plain(new SyntaxHandle("Packages/Text/Plain text.corvane-syntax", "Plain Text"));
    // A window's width of 9-pixel characters, wrapping with indentation,
    // as a text sheet's defaults lay a plain text out.
    LayoutItem item;
    item.font = std::make_shared<fixed_advance_font>(17, 9);
    item.tab_width = 36;
    item.wrap_width = 1100;
    item.indent_wrapped_lines = 1;
    std::vector<double> loads;
    std::vector<double> layouts;
    std::vector<double> rests;
    for (auto _ : state) {
        kept_storage_source source(path, 0, 16777216);
        auto const load_start = std::chrono::steady_clock::now();
        source.load(nullptr, std::make_unique<TokenStorage>(plain));
        if (!run_until(&px_main_work_queue(), [&] { return source.done; }) || !source.storage)
            return state.SkipWithError("the load did not complete");
        loads.push_back(seconds_since(load_start));
        auto const layout_start = std::chrono::steady_clock::now();
        layout_handle const handle = source.storage->insert_item(item);
        LayoutExtent const extent = source.storage->layout_extent(*handle.index);
        screen_walk screen;
        source.storage->walk_layout(*handle.index, 0, screen_height, &screen);
        layouts.push_back(seconds_since(layout_start));
        if (extent.height <= 0) return state.SkipWithError("the layout has no height");
        if (screen.units < 10) return state.SkipWithError("the first screen shows too little");
        state.SetIterationTime(layouts.back());
        auto const rest_start = std::chrono::steady_clock::now();
        while (source.storage->measure_deferred_layouts(8)) {
        }
        rests.push_back(seconds_since(rest_start));
    }
    for (std::size_t const percent : {50, 90}) {
        std::string const suffix = percent == 50 ? "" : "_p90";
        double const layout_s = at_percent(layouts, percent);
        double const load_s = at_percent(loads, percent);
        state.counters["layout_ms" + suffix] = layout_s * 1e3;
        state.counters["load_ms" + suffix] = load_s * 1e3;
        state.counters["layout_over_load" + suffix] = layout_s / load_s;
        state.counters["rest_in_slices_ms" + suffix] = at_percent(rests, percent) * 1e3;
    }
}

}  // namespace

BENCHMARK(bm_first_layout)
    ->Name("first_layout/python_47mb")
    ->Iterations(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
