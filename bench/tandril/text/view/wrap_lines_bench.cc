// wrap_lines over 1 MB of plain paragraphs (letter words on lines of
// uneven length, blank lines between) at width 78, against Python's
// textwrap.fill of the same paragraphs. Each iteration wraps a fresh copy
// of the text and is timed on its own: median and 90th percentile.

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/tandril/text/lexer/timed_runs.h"
#include "core/init_core.h"
#include "core/settings.h"
#include "core/utf_conversions.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/selection_helpers.h"
#include "tandril/text/view/wrap_lines.h"
#include "tests/support/oracle.h"

namespace {

// Generates one text and wraps it with wrap_lines and with Python, both at the same width and for
// the same number of runs. The native side times itself with a steady clock around the single
// call; the Python side prints its own timings, which are collected once and replayed as benchmark
// iterations. Neither figure includes setup or process start.
constexpr int64_t width = 78;
constexpr int iterations = 15;

std::string const& paragraphs() {
    static std::string const text = [] {
        std::mt19937 random(6115);
        std::uniform_int_distribution<int> letters(2, 9), letter('a', 'z'), words_per_line(3, 20),
            lines_per_paragraph(2, 8);
        std::string out;
        // The size is tested only between paragraphs, so the text runs past 1 MB by at most one of
        // them: 8 lines of 200 characters and the blank line, 1,601 in all.
        while (out.size() < (1 << 20)) {
            for (int line = lines_per_paragraph(random); line > 0; --line) {
                for (int word = words_per_line(random); word > 0; --word) {
                    for (int l = letters(random); l > 0; --l) out += static_cast<char>(letter(random));
                    if (word > 1) out += ' ';
                }
                out += '\n';
            }
            // Ends the paragraph with the "\n\n" that the Python script splits on.
            out += '\n';
        }
        return out;
    }();
    return text;
}

void wrap_lines_ours(benchmark::State& state) {
    init_core();
    SyntaxLoader loader;
    std::u32string const text = convert_utf8_to_utf32(substring(paragraphs()));
    std::vector<double> seconds;
    for (auto _ : state) {
        // Wrapping edits the buffer, so reusing it would time text that is already wrapped.
        SP<TextBuffer> buffer(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
        buffer->insert(0, text, true, false);
        SP<TextBufferView> view = buffer->create_view(nullptr, false);
        select_whole_buffer(*view);
        auto const start = std::chrono::steady_clock::now();
        wrap_lines(*view, width);
        std::chrono::duration<double> const took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        seconds.push_back(took.count());
        // Checked after the clock has stopped. The text is ASCII, so its size in characters equals
        // its size in bytes, and losing over half of it cannot come from rewrapping.
        if (buffer->size() < static_cast<int64_t>(text.size()) / 2) std::abort();
    }
    report_median_and_tail(state, std::move(seconds));
}

void wrap_lines_python(benchmark::State& state) {
    // Static, so Python runs once however often the benchmark function is called. If it prints
    // nothing, the list stays empty.
    static std::vector<double> const runs = [] {
        std::string const script =
            "import sys, textwrap, time\n"
            "text = sys.stdin.read()\n"
            "for _ in range(" + std::to_string(iterations) + "):\n"
            "    start = time.perf_counter()\n"
            "    out = '\\n\\n'.join(textwrap.fill(p, " + std::to_string(width) +
            ", break_long_words=False, break_on_hyphens=False) for p in text.split('\\n\\n'))\n"
            "    print(time.perf_counter() - start)\n";
        std::istringstream lines(test_support::run_command({"python3", "-c", script}, paragraphs()).out);
        std::vector<double> out;
        for (double s; lines >> s;) out.push_back(s);
        return out;
    }();
    replay_seconds(state, runs, "python3 did not run");
}

// Manual time is needed here: otherwise filling and selecting the buffer would count too.
BENCHMARK(wrap_lines_ours)->Name("wrap_lines_1mb/ours")->UseManualTime()->Iterations(iterations)->Unit(benchmark::kMillisecond);
BENCHMARK(wrap_lines_python)->Name("wrap_lines_1mb/python")->UseManualTime()->Iterations(iterations)->Unit(benchmark::kMillisecond);

}  // namespace
