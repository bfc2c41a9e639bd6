// Find all and replace all of a whole word found once on each of 388,000
// identical lines (15 MB), against grep -o -w and sed on the same file, and
// find previous from the end of that text against find next, with the ratio
// of their medians. Each iteration is timed on its own: median and 90th
// percentile.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/tandril/text/lexer/timed_runs.h"
#include "bench/tandril/text/view/word_lines.h"
#include "core/init_core.h"
#include "core/settings.h"
#include "core/utf_conversions.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/find_all_and_select.h"
#include "tandril/text/view/find_and_select.h"
#include "tandril/text/view/find_options.h"
#include "tandril/text/view/replace_all.h"
#include "tests/support/oracle.h"

namespace {

using word_lines::lines;
using word_lines::text;
constexpr int iterations = 9;

// The file is written on the first call only. The stream is a temporary that closes at the end of
// its statement, so the text is complete on disk before the path is returned. Binary mode keeps
// the byte count equal to that of text(), on which the sed check depends.
std::string const& text_file() {
    static std::string const path = [] {
        std::string p = (std::filesystem::temp_directory_path() / "corvane_find_replace_bench.txt").string();
        std::ofstream(p, std::ios::binary) << text();
        return p;
    }();
    return path;
}

// The buffer takes the loader's address in the initialiser list. Members are built in the order of
// their declaration, so the loader has to stay ahead of the buffer.
struct loaded {
    loaded() : buffer(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr)) {
        buffer->insert(0, convert_utf8_to_utf32(substring(text())), true, false);
        view = buffer->create_view(nullptr, false);
    }
    SyntaxLoader loader;
    SP<TextBuffer> buffer;
    SP<TextBufferView> view;
};

void find_all_ours(benchmark::State& state) {
    init_core();
    loaded l;
    time_each_iteration(state, [&] {
        if (!find_all_and_select(*l.view, {}, U"word", find_whole_word | find_case_sensitive)) std::abort();
    });
    // One match per line, so the selection left by the last run must hold as many regions as there
    // are lines.
    if (l.view->selection().size() != static_cast<size_t>(lines)) std::abort();
}

// Times a whole shell command, including the start of its processes and the counting at the end of
// the pipe. The output is compared exactly, line feed included, so a tool that is absent or finds
// a different number aborts the run and yields no figure.
void time_shell(benchmark::State& state, std::string const& command, std::string const& expected) {
    if (!test_support::have_program("sh")) {
        state.SkipWithError("no sh");
        return;
    }
    time_each_iteration(state, [&] {
        if (test_support::run_command({"sh", "-c", command}).out != expected) std::abort();
    });
}

void find_all_grep(benchmark::State& state) {
    // With -o each match goes on a line of its own, so wc -l counts matches. The quotes keep a
    // temporary path with spaces in one piece.
    time_shell(state, "grep -o -w word '" + text_file() + "' | wc -l", std::to_string(lines) + "\n");
}

void replace_all_ours(benchmark::State& state) {
    init_core();
    std::vector<double> seconds;
    for (auto _ : state) {
        // Replacing uses up the matches, so each iteration loads a new buffer. Loading ends before
        // the clock starts, and the buffer is destroyed after it has stopped.
        loaded l;
        auto const start = std::chrono::steady_clock::now();
        replace_all(*l.view, {}, U"word", U"x", find_whole_word | find_case_sensitive);
        std::chrono::duration<double> const took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        seconds.push_back(took.count());
        // "word" becomes "x", three characters fewer on each of the 388,000 lines, 1,164,000 in
        // all. The buffer counts characters and text() counts bytes, so the comparison holds only
        // while the text is ASCII.
        if (l.buffer->size() != static_cast<int64_t>(text().size()) - 3 * lines) std::abort();
    }
    report_median_and_tail(state, std::move(seconds));
}

void replace_all_sed(benchmark::State& state) {
    // The C++ string turns each doubled backslash into one, so sed sees a word boundary on both
    // sides. The length of its output is checked in place of its content, by the same three
    // characters per line.
    time_shell(state, "sed 's/\\bword\\b/x/g' '" + text_file() + "' | wc -c",
               std::to_string(text().size() - 3 * lines) + "\n");
}

// From the end of the text, as the find panel's find previous starts.
void find_previous(benchmark::State& state) {
    init_core();
    loaded l;
    int64_t const end = l.buffer->size();
    time_each_iteration(state, [&] {
        // Each run leaves its match selected, so without this the next search would start from
        // there and not from the end. Setting the caret is inside the timed body, here and in
        // find_next.
        l.view->edit_selection() = SelectionSet(SelectionRegion(end, end));
        if (!find_and_select(*l.view, {}, U"word", find_whole_word | find_case_sensitive | find_reverse)) std::abort();
    });
}

// From the start, finding the first line's match.
void find_next(benchmark::State& state) {
    init_core();
    loaded l;
    time_each_iteration(state, [&] {
        l.view->edit_selection() = SelectionSet(SelectionRegion(0, 0));
        if (!find_and_select(*l.view, {}, U"word", find_whole_word | find_case_sensitive)) std::abort();
    });
}

// Takes any callable and returns its wall time in seconds. It lets two bodies be timed separately
// within one iteration, where time_each_iteration times a single one.
double seconds_of(auto body) {
    auto const start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes a copy, so sorting leaves the caller's samples in order. The vector must not be empty, and
// an even count gives the upper of the two middle values.
double median_of(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Find previous from the end and find next from the start taken in turns,
// so that both see the same machine; the counter is previous over next.
void find_previous_over_next(benchmark::State& state) {
    init_core();
    loaded l;
    int64_t const end = l.buffer->size();
    uint32_t const options = find_whole_word | find_case_sensitive;
    std::vector<double> previous;
    std::vector<double> next;
    // One search of each kind per iteration, so a slow spell of the machine falls on both sets of
    // samples and largely cancels out in the ratio.
    for (auto _ : state) {
        previous.push_back(seconds_of([&] {
            l.view->edit_selection() = SelectionSet(SelectionRegion(end, end));
            if (!find_and_select(*l.view, {}, U"word", options | find_reverse)) std::abort();
        }));
        next.push_back(seconds_of([&] {
            l.view->edit_selection() = SelectionSet(SelectionRegion(0, 0));
            if (!find_and_select(*l.view, {}, U"word", options)) std::abort();
        }));
        // The time reported for this benchmark is the two searches together. The figure of
        // interest is the counter below.
        state.SetIterationTime(previous.back() + next.back());
    }
    // Each median is taken over its own samples before dividing: with 101 iterations, the element
    // at index 50 of each sorted set.
    state.counters["previous_over_next"] = median_of(previous) / median_of(next);
}

BENCHMARK(find_all_ours)->Name("find_all_388k_lines/ours")->UseManualTime()->Iterations(iterations)->Unit(benchmark::kMillisecond);
BENCHMARK(find_all_grep)->Name("find_all_388k_lines/grep")->UseManualTime()->Iterations(iterations)->Unit(benchmark::kMillisecond);
BENCHMARK(replace_all_ours)->Name("replace_all_388k_lines/ours")->UseManualTime()->Iterations(iterations)->Unit(benchmark::kMillisecond);
BENCHMARK(replace_all_sed)->Name("replace_all_388k_lines/sed")->UseManualTime()->Iterations(iterations)->Unit(benchmark::kMillisecond);
BENCHMARK(find_previous)->Name("find_388k_lines/previous_from_end")->UseManualTime()->Iterations(iterations)->Unit(benchmark::kMillisecond);
BENCHMARK(find_next)->Name("find_388k_lines/next_from_start")->UseManualTime()->Iterations(iterations)->Unit(benchmark::kMicrosecond);
// Far more iterations than the others, as a ratio of two short times needs more samples to settle.
BENCHMARK(find_previous_over_next)->Name("find_388k_lines/previous_over_next")->UseManualTime()->Iterations(101)->Unit(benchmark::kMicrosecond);

}  // namespace
