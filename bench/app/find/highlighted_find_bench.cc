// Search as the user types with every match highlighted, in a buffer just
// under the size above which highlighting stops (16,777,216 characters) and
// a match on every line: each keystroke of "amet" selects the first match
// and starts the highlight search, whose later windows run in the
// main-thread turns after it. Against keystrokes that wait for the whole
// highlight search, as when it ran in one go, in the same run. Each
// keystroke is timed on its own: median and 90th percentile; the counter
// "ours_over_whole" is our median over the other's, and "highlighted_ms"
// the median time from a keystroke to its highlights.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/find/find_panel_model.h"
#include "app/find/find_state.h"
#include "core/init_core.h"
#include "core/main_thread_queue.h"
#include "core/settings.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/core/run_queue_until.h"
#include "tests/support/median_and_tail.h"

namespace {

int64_t const highlight_limit = 16777216;
double whole_median_ms = 0;

std::u32string haystack() {
    std::u32string const line = U"lorem ipsum dolor sit amet elit x\n";
    std::u32string text;
    text.reserve(static_cast<size_t>(highlight_limit));
    while (static_cast<int64_t>(text.size() + line.size()) <= highlight_limit) text += line;
    return text;
}

// A slice of -1 keeps the find state's own.
void keystrokes(benchmark::State& state, int64_t slice_us) {
    init_core();
    SyntaxLoader loader;
    SP<TextBuffer> buffer(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
    buffer->insert(0, haystack(), true, false);
    SP<TextBufferView> view = buffer->create_view(nullptr, false);
    view->edit_selection() = SelectionSet(SelectionRegion(0, 0));
    SP<tandril_text_control> control(new tandril_text_control(view, TextServicesContext{}));
    SP<settings> global(new settings);
    SP<find_state> find(new find_state(global));
    if (slice_us >= 0) find->highlight_slice_us = slice_us;
    find_panel_model panel(find_panel_incremental, find, global);
    panel.activate(control.get(), value());
    panel.shown = true;
    panel.input_focused = true;
    std::u32string const typed = U"amet";
    size_t keys = 0;
    std::vector<double> keystroke_seconds;
    std::vector<double> highlighted_seconds;
    for (auto _ : state) {
        size_t const length = keys++ % typed.size() + 1;
        auto const start = std::chrono::steady_clock::now();
        panel.pattern_input_changed(typed.substr(0, length));
        std::chrono::duration<double> const keystroke = std::chrono::steady_clock::now() - start;
        if (!run_until(&px_main_work_queue(), [&] { return !find->highlights_pending(); })) std::abort();
        std::chrono::duration<double> const highlighted = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(keystroke.count());
        keystroke_seconds.push_back(keystroke.count());
        highlighted_seconds.push_back(highlighted.count());
        if (view->selection().regions().back().size() != static_cast<int64_t>(length)) std::abort();
    }
    panel.on_hidden();
    report_median_and_tail(state, std::move(keystroke_seconds));
    std::sort(highlighted_seconds.begin(), highlighted_seconds.end());
    state.counters["highlighted_ms"] = highlighted_seconds[highlighted_seconds.size() / 2] * 1e3;
}

void whole(benchmark::State& state) {
    // One turn long enough for any search.
    keystrokes(state, int64_t(1) << 40);
    whole_median_ms = state.counters["median_ms"];
}

void sliced(benchmark::State& state) {
    keystrokes(state, -1);
    double const ours = state.counters["median_ms"];
    if (ours > 0 && whole_median_ms > 0) state.counters["ours_over_whole"] = ours / whole_median_ms;
}

BENCHMARK(whole)->Name("highlighted_find_16m_chars/keystroke_whole_search")->UseManualTime()->Iterations(12)->Unit(benchmark::kMillisecond);
BENCHMARK(sliced)->Name("highlighted_find_16m_chars/keystroke_sliced")->UseManualTime()->Iterations(12)->Unit(benchmark::kMillisecond);

}  // namespace
