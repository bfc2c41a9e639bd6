// Find in files over the linux-source tree (unpacked once per build folder
// by bench/catalogue/unpack_linux_tree.sh) into a real Find Results view: a
// buffer and view in a text control, written by the window's own sink, as
// the results sheet is. What is timed is the main thread while the results
// stream: its longest turn of each search, as wall time (which other
// threads' turns on its core stretch) and as the main thread's own time in
// it, median and tail over the searches, beside the 16 ms of one frame as a
// ratio. "return" matches on about every tenth line and stops at the result
// size limit: the most text a search hands to the main thread.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/find/find_in_files/find_results_sink.h"
#include "bench/file_search/linux_tree_search_setup.h"
#include "core/basic_queue_runner.h"
#include "core/init_core.h"
#include "core/main_thread_queue.h"
#include "core/path_functions.h"
#include "core/settings.h"
#include "core/task_pool.h"
#include "file_search/search_files.h"
#include "file_search/textual_results_handler.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

namespace {

using search_bench::linux_root;
using search_bench::longest_turn;
using search_bench::time_turn;

struct pattern {
    char const* text;
    bool regex;
};

pattern const patterns[] = {{"spin_lock_irqsave", false}, {"spin_lock(_irq)?\\(", true}, {"return", false}};

// Times every handler call as the main thread runs it.
struct timing_handler final : search_result_handler {
    search_result_handler* inner = nullptr;
    basic_queue_runner* runner = nullptr;
    longest_turn* longest = nullptr;
    template <class Call>
    void timed(Call call) {
        time_turn(longest, call);
    }
    void on_begin(unsigned n, search_spec const& s) override {
        timed([&] { inner->on_begin(n, s); });
    }
    void on_file(file_search_result const& r) override {
        timed([&] { inner->on_file(r); });
    }
    void on_error(std::string const& m) override { inner->on_error(m); }
    void on_finished() override {
        timed([&] { inner->on_finished(); });
        runner->shutdown();
    }
};

// A new results sheet's buffer and view.
struct results_view {
    explicit results_view(SyntaxLoader* loader)
        : buffer(new TextBuffer(SP<settings>(new settings), loader, nullptr, nullptr, nullptr)),
          view(buffer->create_view(nullptr, false)),
          control(new tandril_text_control(view, TextServicesContext{})) {
        view->get_settings()->set("output_tag", value::make_int(1));
        view->get_settings()->set("line_numbers", value::make_bool(false));
        view->get_settings()->notify_changed();
    }
    SP<TextBuffer> buffer;
    SP<TextBufferView> view;
    SP<tandril_text_control> control;
};

longest_turn search_once(pattern const& p, results_view& results) {
    auto spec = std::make_unique<search_spec>();
    spec->id = 1;
    spec->pattern = std::u32string(p.text, p.text + std::char_traits<char>::length(p.text));
    spec->regex = p.regex;
    spec->case_sensitive = true;
    spec->use_gitignore = true;
    spec->context_lines = 2;
    spec->context_characters = 100;
    spec->max_file_size = 104857600;
    spec->max_result_size = 16777216;
    spec->add_root(substring(linux_root()));
    search_spec* const s = spec.get();
    auto* handler = new textual_results_handler(make_find_results_sink(results.view), {}, std::move(spec), false);
    basic_queue_runner runner(&px_main_work_queue());
    longest_turn longest;
    timing_handler timing;
    timing.inner = handler;
    timing.runner = &runner;
    timing.longest = &longest;
    s->handler = &timing;
    start_search(s);
    runner.run();
    return longest;
}

double at_fraction(std::vector<double> sorted, double fraction) {
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * fraction))];
}

void bm_longest_turn(benchmark::State& state) {
    if (linux_root().empty()) return state.SkipWithError("no linux tree: unpack_linux_tree.sh failed");
    pattern const& p = patterns[state.range(0)];
    SyntaxLoader loader;
    {
        results_view warming(&loader);
        search_once(p, warming);  // warms the page cache
    }
    std::vector<double> wall, own;
    double result_chars = 0;
    for (auto _ : state) {
        results_view results(&loader);
        longest_turn const t = search_once(p, results);
        result_chars = double(results.buffer->size());
        state.SetIterationTime(t.wall);
        wall.push_back(t.wall);
        own.push_back(t.own);
    }
    double const frame = 0.016;
    for (auto const& [name, values] : {std::pair{"wall", &wall}, std::pair{"own", &own}}) {
        std::string const n = name;
        state.counters[n + "_median_ms"] = at_fraction(*values, 0.5) * 1e3;
        state.counters[n + "_p95_ms"] = at_fraction(*values, 0.95) * 1e3;
        state.counters[n + "_p99_ms"] = at_fraction(*values, 0.99) * 1e3;
        state.counters[n + "_median_over_frame"] = at_fraction(*values, 0.5) / frame;
        state.counters[n + "_p95_over_frame"] = at_fraction(*values, 0.95) / frame;
    }
    state.counters["result_chars"] = result_chars;
}

}  // namespace

// Argument 0: the literal, 1: the regex, 2: "return".
BENCHMARK(bm_longest_turn)
    ->Name("find_in_files_results_view_linux/longest_main_turn")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);
