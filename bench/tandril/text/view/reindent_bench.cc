// Reindenting a whole generated C-like file of 100,000 lines whose
// indentation was stripped: reindent_lines over a buffer with the demo
// syntax and its indentation rules, against vim's C indenting
// ("set cindent", "normal gg=G") on the same file and against the Python
// model of the rules. Each run is timed on its own: median and 90th
// percentile; the counters "x_vim" and "x_python" are our median over
// theirs.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/tandril/text/lexer/timed_runs.h"
#include "core/init_core.h"
#include "core/utf_conversions.h"
#include "core/value.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/reindent_lines.h"
#include "tests/support/hex_text.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/view/demo_syntax_view.h"

namespace {

constexpr int line_count = 100'000;

// Functions with nested blocks, one-line "if"/"while" bodies, calls whose
// arguments run over two lines and comments, every line flush left.
std::string generated_c_like_text() {
    // A fixed seed, and a generator whose sequence the standard prescribes, give the same text in
    // every process, so runs can be compared.
    std::mt19937 random(30);
    std::vector<std::string> lines;
    // All branches have to return the same type for the lambda's return type to be deduced, hence
    // the std::string around the plain literals.
    auto statement = [&](int n) {
        switch (random() % 6) {
            case 0: return "x" + std::to_string(n) + " = y + " + std::to_string(random() % 100) + ";";
            case 1: return std::string("total += values[i] * scale;");
            case 2: return "result = combine(x, y, " + std::to_string(n) + ");";
            case 3: return std::string("// keep the running total");
            case 4: return std::string("count++;");
            default: return "flag = check(a, b) && n > " + std::to_string(n) + ";";
        }
    };
    // The line count is tested only between functions, so the last one may run a few lines over.
    // The resize after the loop cuts the list to exactly line_count.
    for (int f = 0; static_cast<int>(lines.size()) < line_count; ++f) {
        lines.push_back("int function_" + std::to_string(f) + "(int a, int b)");
        lines.push_back("{");
        // Counts the open braces, the function's own included. It stays between 1 and 5 in the
        // loop below.
        int depth = 1;
        // Stops early enough to leave room for the closing braces still owed, one for each level
        // of depth.
        for (int s = 0; s < 40 && static_cast<int>(lines.size()) < line_count - depth; ++s) {
            // Draws 4 to 7 all take the default, so half of the steps are plain statements. A step
            // may also add nothing: an opening at depth 5 or a closing at depth 1.
            switch (random() % 8) {
                case 0:
                    if (depth < 5) {
                        lines.push_back("while (n < " + std::to_string(s) + ") {");
                        ++depth;
                    }
                    break;
                case 1:
                    // The last brace is left to the loop after the steps, as closing it here would
                    // end the function while statements are still being added.
                    if (depth > 1) {
                        lines.push_back("}");
                        --depth;
                    }
                    break;
                case 2:
                    // A condition without braces indents just the one line after it, so the rules
                    // have to return to the former level by themselves.
                    lines.push_back("if (a > " + std::to_string(s) + ")");
                    lines.push_back(statement(s));
                    break;
                case 3:
                    // The second line belongs to the open parenthesis of the first, which is the
                    // case that indent_to_bracket is switched on for.
                    lines.push_back("call_with_many(a,");
                    lines.push_back("b, c);");
                    break;
                default:
                    lines.push_back(statement(s));
            }
        }
        // Closes whatever is still open: at depth 3 this adds three braces, the last one being the
        // function's.
        for (; depth > 0; --depth) lines.push_back("}");
        lines.push_back("");
    }
    lines.resize(line_count);
    std::string text;
    for (std::string const& line : lines) text += line + "\n";
    return text;
}

// Generated once and shared, so our run and both peers work on identical text.
std::string const& c_like_text() {
    static std::string const text = generated_c_like_text();
    return text;
}

// Our median in milliseconds, kept for the ratios the peers' runs print.
double our_median_ms = 0;

// The settings are in place before the text goes in.
struct demo_document : demo_syntax_view {
    demo_document() {
        set("tab_size", value::make_int(4));
        set("smart_indent", value::make_bool(true));
        set("indent_to_bracket", value::make_bool(true));
        set("translate_tabs_to_spaces", value::make_bool(false));
        buffer->insert(0, convert_utf8_to_utf32(substring(c_like_text())), true, true);
        // Lexing belongs to loading the file, not to reindenting it.
        buffer->scope_name_at(buffer->size() - 1);
    }
};

// Reindenting changes the buffer, so each iteration builds a new document from the flush-left
// text. Building, checking and destroying it stay outside the span between the two clock readings,
// which alone is reported.
void reindent_ours(benchmark::State& state) {
    init_core();
    std::vector<double> seconds;
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<demo_document>();
        state.ResumeTiming();
        auto const start = std::chrono::steady_clock::now();
        reindent_lines(*document->view, false, false);
        std::chrono::duration<double> const took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        seconds.push_back(took.count());
        state.PauseTiming();
        // The text starts without any indentation, so a buffer that has not grown means the rules
        // had no effect. The text is ASCII, which makes its byte count comparable with the
        // buffer's size in characters.
        if (document->buffer->size() <= static_cast<int64_t>(c_like_text().size())) {
            state.SkipWithError("nothing was indented");
            return;
        }
        // Destroyed here by hand, while timing is paused, and not at the end of the scope, where
        // timing has resumed.
        document.reset();
        state.ResumeTiming();
    }
    report_median_and_tail(state, std::move(seconds));
    // Read back from the counter that the report fills in. The peers divide by their own median in
    // the same way, so both sides of the ratio are computed alike.
    our_median_ms = state.counters["median_ms"];
}

// Overwrites any file of that name left in the temporary folder. The stream closes at the end of
// its statement, so the content is complete when the path is returned.
std::string write_text_file(std::string const& name) {
    std::string const path = (std::filesystem::temp_directory_path() / name).string();
    std::ofstream(path, std::ios::binary) << c_like_text();
    return path;
}

// A peer run as a process on a fresh copy of the file, timed from outside.
template <class Run>
void timed_peer(benchmark::State& state, char const* program, Run run) {
    if (!test_support::have_program(program)) {
        state.SkipWithError("the peer is not installed");
        return;
    }
    std::vector<double> seconds;
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        // Everything the callable does counts as the peer's time, including preparing its input
        // and checking its result. It returns false on failure, which ends the benchmark without a
        // figure.
        bool const ran = run();
        std::chrono::duration<double> const took = std::chrono::steady_clock::now() - start;
        if (!ran) {
            state.SkipWithError("the peer failed");
            return;
        }
        state.SetIterationTime(took.count());
        seconds.push_back(took.count());
    }
    report_median_and_tail(state, std::move(seconds));
    double const theirs = state.counters["median_ms"];
    // our_median_ms stays zero when our benchmark was filtered out or failed, and then no ratio is
    // given. Below 1 means we are faster: 50 ms against 200 ms gives 0.25.
    if (our_median_ms > 0 && theirs > 0) state.counters["ours_over_peer"] = our_median_ms / theirs;
}

void reindent_vim(benchmark::State& state) {
    timed_peer(state, "vim", [] {
        // Vim writes its result back over the file, so each run needs a new flush-left copy.
        // Otherwise a second run would find the work already done.
        std::string const path = write_text_file("corvane_reindent_bench.c");
        // The two NONE arguments keep the user's own configuration and history out of the run, and
        // -es runs the commands without a screen. The keys gg=G go to the first line and reindent
        // through to the last.
        auto const out = test_support::run_command({"vim", "-u", "NONE", "-i", "NONE", "-N", "-es", "-c",
                                                    "set cindent", "-c", "normal gg=G", "-c", "wq", path});
        std::error_code ignored;
        // A zero exit status alone does not show that anything was indented, so the file must also
        // have grown.
        bool const changed = std::filesystem::file_size(path, ignored) > c_like_text().size();
        std::filesystem::remove(path, ignored);
        return out.exit_status == 0 && changed;
    });
}

void reindent_python(benchmark::State& state) {
    // The text travels as hexadecimal, so its line feeds do not break up the single request line.
    // Being static, the string is converted once, outside the timed part, and can be used in the
    // lambda below without a capture.
    static std::string const input = "1 " + test_support::hex_text(c_like_text()) + "\n";
    timed_peer(state, "python3", [] {
        std::string const model = test_support::source_dir() + "/tests/tandril/text/view/reindent_model.py";
        std::string const preferences = preferences_testing::fixture_dir() + "/Demo Indentation.tmPreferences";
        auto const out = test_support::run_command({"python3", model, preferences}, input);
        // As with vim, success needs a longer result as well as a zero exit status: the reply must
        // exceed the request in length.
        return out.exit_status == 0 && out.out.size() > input.size();
    });
}

// Benchmarks run in the order they are registered, so this one has to come first for the peers to
// find our median.
BENCHMARK(reindent_ours)->Name("reindent_100k_lines/ours")->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(reindent_vim)->Name("reindent_100k_lines/vim_cindent")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
// With a single iteration the median is simply the time of that one run.
BENCHMARK(reindent_python)->Name("reindent_100k_lines/python_model")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
