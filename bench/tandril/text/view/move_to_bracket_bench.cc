// Jumping to the enclosing bracket when the pair spans 10 MB of text full of
// nested brackets: move_to_bracket with its search limit of 1073741824
// characters from a caret in the middle, against a plain bracket-counting
// scan of the same characters in memory (forward to the closing bracket,
// backward to the opening one). Each run is timed on its own: median and
// 90th percentile; "ours_over_scan" is our median over the scan's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/tandril/text/lexer/timed_runs.h"
#include "core/init_core.h"
#include "core/settings.h"
#include "core/value.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/caret_movement.h"

namespace {

constexpr size_t text_size = 10'000'000;

// "{" + balanced code-like lines + "}": the caret's enclosing pair is the
// outermost one.
std::u32string generated_text() {
    std::mt19937 random(114);
    std::u32string const pieces[] = {U"call(a, b[i]);\n", U"if (x) { y(); }\n", U"value = list[index];\n",
                                     U"plain words and more words\n", U"f(g(h(1), 2), [3, 4]);\n"};
    std::u32string text = U"{\n";
    while (text.size() < text_size - 2) text += pieces[random() % std::size(pieces)];
    text += U"}";
    return text;
}

std::u32string const& bracket_text() {
    static std::u32string const text = generated_text();
    return text;
}

int64_t middle() {
    std::u32string const& text = bracket_text();
    size_t at = text.size() / 2;
    while (text[at] != U'\n') ++at;
    return static_cast<int64_t>(at + 1);
}

double scan_median_ms = 0;

// The floor: count brackets outwards from the caret until each side's
// depth drops below zero.
int64_t scan_for_pair(std::u32string const& text, int64_t caret) {
    int depth = 0;
    int64_t close = -1;
    for (int64_t p = caret; p < static_cast<int64_t>(text.size()); ++p) {
        char32_t const c = text[p];
        if (c == U'(' || c == U'[' || c == U'{') {
            ++depth;
        } else if ((c == U')' || c == U']' || c == U'}') && --depth < 0) {
            close = p;
            break;
        }
    }
    depth = 0;
    int64_t open = -1;
    for (int64_t p = caret; p-- > 0;) {
        char32_t const c = text[p];
        if (c == U')' || c == U']' || c == U'}') {
            ++depth;
        } else if ((c == U'(' || c == U'[' || c == U'{') && --depth < 0) {
            open = p;
            break;
        }
    }
    return close - open;
}

void bracket_scan(benchmark::State& state) {
    std::u32string const& text = bracket_text();
    int64_t const caret = middle();
    std::vector<double> seconds;
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        int64_t const span = scan_for_pair(text, caret);
        std::chrono::duration<double> const took = std::chrono::steady_clock::now() - start;
        if (span != static_cast<int64_t>(text.size()) - 1) {
            state.SkipWithError("the scan missed the outer pair");
            return;
        }
        state.SetIterationTime(took.count());
        seconds.push_back(took.count());
    }
    report_median_and_tail(state, std::move(seconds));
    scan_median_ms = state.counters["median_ms"];
}

void bracket_ours(benchmark::State& state) {
    init_core();
    SyntaxLoader loader;
    SP<settings> layer(new settings);
    // Parentheses alone count by default; the scan counts all three kinds.
    layer->set("match_brackets_square", value::make_bool(true));
    layer->set("match_brackets_braces", value::make_bool(true));
    layer->notify_changed();
    SP<TextBuffer> buffer(new TextBuffer(SP<settings>(layer), &loader, nullptr, nullptr, nullptr));
    buffer->insert(0, bracket_text(), true, true);
    SP<TextBufferView> view = buffer->create_view(nullptr, true);
    int64_t const caret = middle();
    std::vector<double> seconds;
    for (auto _ : state) {
        view->edit_selection() = SelectionSet(SelectionRegion(caret, caret));
        auto const start = std::chrono::steady_clock::now();
        move_to_bracket(*view, false, false);
        std::chrono::duration<double> const took = std::chrono::steady_clock::now() - start;
        if (view->selection()[0].b != buffer->size() - 1) {
            state.SkipWithError("the caret did not reach the closing bracket");
            return;
        }
        state.SetIterationTime(took.count());
        seconds.push_back(took.count());
    }
    report_median_and_tail(state, std::move(seconds));
    if (scan_median_ms > 0) state.counters["ours_over_scan"] = state.counters["median_ms"] / scan_median_ms;
}

BENCHMARK(bracket_scan)->Name("move_to_bracket_10MB/plain_scan")->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(bracket_ours)->Name("move_to_bracket_10MB/ours")->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace
