// Loading a compiled syntax: the TextMate Python grammar of
// ../shared/testdata/textmate (capture patterns dropped, as the lexing
// benchmark's copy) compiled from source, against the same syntax read
// from its current ".rcache" file; the first line's tokens from that
// cache; and lexing the system Python's standard
// library with the syntax so loaded, in lines per second. Every case
// reports the median and the 90th percentile of its iterations.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/tandril/text/lexer/timed_runs.h"
#include "core/init_core.h"
#include "core/utf_conversions.h"
#include "tandril/text/lexer/branch_state.h"
#include "tandril/text/lexer/compiler/load_compiled_syntax.h"
#include "tandril/text/lexer/lex_line.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tests/support/memory_resource_loader.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/lexer/compiler/keep_capture_names_only.h"

namespace {

constexpr int iterations = 15;
// The name in the memory loader; the source on disk is found separately, in grammar_files.
constexpr char grammar_path[] = "Packages/Python/Python.tmLanguage";
// An upper limit: a smaller library gives a shorter corpus, and the rate is worked out from the
// real line count.
constexpr size_t corpus_lines = 133332;

// A file that cannot be opened gives an empty string, not an error.
std::string file_text(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The first call also initialises the core and registers the plist keys, so whatever loads a
// syntax has to get its loader here. The loader is never deleted and stays valid to the end of the
// process.
test_support::memory_resource_loader* grammar_files() {
    static test_support::memory_resource_loader* const files = [] {
        init_core();
        register_plist_keys();
        auto* loader = new test_support::memory_resource_loader;
        std::string const source = test_support::shared_testdata_dir() + "/textmate/python/Python.tmLanguage";
        // Without the source the loader stays empty, and the benchmarks find out through a failed
        // load. The filter script runs once, not per load.
        if (std::filesystem::exists(source))
            loader->files[grammar_path].bytes = test_support::run_python(keep_capture_names_only, file_text(source));
        return loader;
    }();
    return files;
}

// Null when the load fails. Scope table and context are new in each call; the loader and, with
// use_cache, the cache file are what calls have in common.
std::unique_ptr<CompiledSyntax> load(bool use_cache) {
    syntax_scope_table scopes;
    SyntaxCompileContext context(grammar_files(), &scopes);
    context.use_cache = use_cache;
    auto loaded = load_compiled_syntax(&context, substring(grammar_path));
    return loaded.ok() ? std::move(loaded.value()) : nullptr;
}

void compile_from_source(benchmark::State& state) {
    // This untimed load also fills the static loader, which keeps the Python filter out of the
    // first timed pass.
    if (!load(false)) return state.SkipWithError("no Python grammar");
    time_each_iteration(state, [] { benchmark::DoNotOptimize(load(false)); });
}

void read_from_cache(benchmark::State& state) {
    // The first load may have to compile; the second must then come from the cache, or the passes
    // would time compiling instead of reading.
    if (!load(true) || !load(true)->from_cache) return state.SkipWithError("no current cache");
    // The result is a temporary that dies inside the lambda, so freeing the syntax is part of the
    // pass.
    time_each_iteration(state, [] { benchmark::DoNotOptimize(load(true)); });
}

// From a current cache file to the tokens of a first line.
void first_line_from_cache(benchmark::State& state) {
    if (!load(true) || !load(true)->from_cache) return state.SkipWithError("no current cache");
    std::u32string const line = U"import os, sys  # the first line\n";
    // Scratch, branch state and token list are created inside the pass too, so nothing is warm
    // from the pass before.
    time_each_iteration(state, [&] {
        std::unique_ptr<CompiledSyntax> syntax = load(true);
        lexer_scratch scratch;
        BranchState branches;
        std::vector<LexedToken> tokens;
        lex_line(&scratch, syntax->main_context, line.data(), line.data() + line.size(), &tokens, 0, &branches, nullptr);
        benchmark::DoNotOptimize(tokens.data());
    });
}

// The standard library's lines, newline kept, up to the corpus size.
std::vector<std::u32string> const& corpus() {
    static std::vector<std::u32string> const lines = [] {
        std::vector<std::u32string> out;
        std::error_code ec;
        std::vector<std::string> files;
        for (auto const& entry : std::filesystem::recursive_directory_iterator("/usr/lib/python3.11", ec))
            if (entry.path().extension() == ".py") files.push_back(entry.path().string());
        // Directory order is unspecified; without sorting, the cut at corpus_lines could take
        // different files on different machines.
        std::sort(files.begin(), files.end());
        for (std::string const& file : files) {
            std::istringstream text(file_text(file));
            // The size is tested before reading, so the corpus stops at exactly corpus_lines, in
            // the middle of a file if need be.
            for (std::string line; out.size() < corpus_lines && std::getline(text, line);)
                out.push_back(convert_utf8_to_utf32(line + "\n"));
            if (out.size() >= corpus_lines) break;
        }
        return out;
    }();
    return lines;
}

void lex_standard_library(benchmark::State& state) {
    // Unlike the cache cases, this accepts a syntax that was compiled just now. The one syntax
    // serves all passes.
    std::unique_ptr<CompiledSyntax> syntax = load(true);
    if (!syntax) return state.SkipWithError("no Python grammar");
    // Also reads and converts the corpus before the first clock starts.
    if (corpus().empty()) return state.SkipWithError("no /usr/lib/python3.11");
    std::vector<double> seconds;
    // Timed by hand because the seconds are needed again below for the median rate.
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        lexer_scratch scratch;
        BranchState branches;
        std::vector<LexedToken> tokens;
        lexer_context context = syntax->main_context;
        int64_t position = 0;
        for (std::u32string const& line : corpus()) {
            tokens.clear();
            branches.clear_failure();
            // The returned context starts the next line, which is how a string over several lines
            // carries on. Neither context nor position restarts where one file ends and the next
            // begins.
            context = lex_line(&scratch, context, line.data(), line.data() + line.size(), &tokens, position, &branches, nullptr);
            position += static_cast<int64_t>(line.size());
        }
        std::chrono::duration<double> const took = std::chrono::steady_clock::now() - start;
        // Required in every iteration under UseManualTime.
        state.SetIterationTime(took.count());
        seconds.push_back(took.count());
    }
    std::sort(seconds.begin(), seconds.end());
    // Needs the sorted order: of five passes, index 2 is the third fastest. A median of 0.5 s over
    // 133332 lines gives 266664 lines per second.
    state.counters["lines_per_s_median"] = static_cast<double>(corpus().size()) / seconds[seconds.size() / 2];
    report_median_and_tail(state, seconds);
}

}  // namespace

BENCHMARK(compile_from_source)->Name("python_grammar/compile")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(iterations);
BENCHMARK(read_from_cache)->Name("python_grammar/read_rcache")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(iterations);
BENCHMARK(first_line_from_cache)->Name("python_grammar/first_line_from_rcache")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(iterations);
BENCHMARK(lex_standard_library)->Name("python_grammar/lex_stdlib")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
