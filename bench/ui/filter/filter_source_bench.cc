// Filtering a file list at each keystroke of "main", "srcui" and "tbufcc"
// typed one character at a time: scoring, sorting and making and measuring
// the first screen of 20 rows, over the kernel's file list (linux-source)
// cut to 100,000 paths and grown to 434,000 by repeating it under numbered
// folders. `fzy -e` filters the same list from scratch for each prefix;
// its start-up (an empty list) is measured alone and taken off each run.
// Each keystroke is timed on its own: median and 90th percentile. The
// top-10 overlap with fzy for each whole query is reported as a counter.
// Apart, the first screen of 20 two-label rows is made, laid out and drawn
// into pixels after each keystroke.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/task_pool.h"
#include "render/render_context.h"
#include "bench/ui/filter/filter_bench_support.h"
#include "tests/support/oracle.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/toolkit/pixel_surface.h"
#include "ui/filter/filter_source.h"

namespace {

using namespace filter_bench;

constexpr int first_screen = 20;

SP<filter_source> make_source(std::vector<std::string> const& paths) {
    auto arena = std::make_unique<memory_arena>(1 << 20);
    std::vector<filter_entry> entries;
    entries.reserve(paths.size());
    for (std::string const& p : paths) entries.push_back(make_filter_entry(substring(p), arena.get(), true));
    return SP<filter_source>(
        new filter_source(std::move(entries), std::move(arena), "quick_panel", 0, global_task_pool()));
}

void first_rows(filter_source& source) {
    for (int row = 0; row < std::min(first_screen, source.row_count()); ++row) {
        SP<control> c = source.create_row_control(row);
        benchmark::DoNotOptimize(c->size_constraints(0, 0));
    }
}

// The list of `count` paths, or none with the benchmark skipped.
std::vector<std::string> paths_or_skip(benchmark::State& state, std::size_t count, bool needs_fonts) {
    if (needs_fonts && !pinned_fonts::setup_failure().empty()) {
        state.SkipWithError(pinned_fonts::setup_failure().c_str());
        return {};
    }
    std::vector<std::string> paths = paths_of(count);
    if (paths.empty()) state.SkipWithError("the kernel's source is missing (linux-source-6.1)");
    if (!global_task_pool()) init_task_pool();
    return paths;
}

void filtering_ours(benchmark::State& state) {
    std::vector<std::string> const paths = paths_or_skip(state, static_cast<std::size_t>(state.range(0)), true);
    if (paths.empty()) return;
    SP<filter_source> const source = make_source(paths);
    time_keystrokes(
        state,
        [&](std::string const& typed) {
            auto const start = std::chrono::steady_clock::now();
            source->set_filter(substring(typed));
            first_rows(*source);
            return seconds_since(start);
        },
        [&] { source->set_filter(""); });

    if (!test_support::have_program("fzy")) return;
    std::string const input = lines_of(paths);
    for (std::string const query : typed_queries) {
        source->set_filter(substring(query));
        std::vector<std::string> const theirs = fzy_lines(query, input, nullptr);
        std::set<std::string> top(theirs.begin(), theirs.begin() + std::min<std::size_t>(10, theirs.size()));
        int shared = 0;
        for (int row = 0; row < std::min(10, source->row_count()); ++row)
            shared += top.count(source->entry_display_text(source->entry_of_row(row)).str()) ? 1 : 0;
        state.counters["top10_shared_" + query] = shared;
        source->set_filter("");
    }
}

void filtering_fzy(benchmark::State& state) {
    if (!test_support::have_program("fzy")) {
        state.SkipWithError("no fzy");
        return;
    }
    std::vector<std::string> const paths = paths_or_skip(state, static_cast<std::size_t>(state.range(0)), false);
    if (paths.empty()) return;
    std::string const input = lines_of(paths);
    double const start_up_median = fzy_start_up(state);
    time_keystrokes(
        state,
        [&](std::string const& typed) {
            double s = 0;
            fzy_lines(typed, input, &s);
            return std::max(0.0, s - start_up_median);
        },
        [] {});
}

// The row controls of the first screen made, laid out and drawn.
void draw_first_screen(filter_source& source, pixel_surface* surface, double width) {
    px_render_context* context = surface->context();
    double y = 0;
    for (int row = 0; row < std::min(first_screen, source.row_count()); ++row) {
        SP<control> c = source.create_row_control(row);
        double const h = c->size_constraints(width, 0).preferred.y;
        c->set_frame({0, y, width, y + h});
        c->layout();
        context->save(false);
        context->translate(0, y);
        for (control* label = c->first_child(); label; label = label->next_sibling()) {
            context->save(false);
            context->translate(label->frame().x0, label->frame().y0);
            label->draw(context, label->bounds());
            context->restore();
        }
        context->restore();
        y += h;
    }
}

void first_screen_drawn(benchmark::State& state) {
    std::vector<std::string> const paths = paths_or_skip(state, 100000, true);
    if (paths.empty()) return;
    SP<filter_source> const source = make_source(paths);
    constexpr int width = 600;
    pixel_surface surface(width, 40 * first_screen);
    time_keystrokes(
        state,
        [&](std::string const& typed) {
            source->set_filter(substring(typed));
            auto const start = std::chrono::steady_clock::now();
            draw_first_screen(*source, &surface, width);
            return seconds_since(start);
        },
        [] {});
}

BENCHMARK(first_screen_drawn)->Name("filter_first_screen_drawn/ours")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(filtering_ours)->Name("filter_per_key/ours")->Arg(100000)->Arg(434000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(filtering_fzy)->Name("filter_per_key/fzy")->Arg(100000)->Arg(434000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
