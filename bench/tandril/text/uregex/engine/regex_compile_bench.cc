// Compiling patterns: ours (parse and compile into byte code) against
// Oniguruma's onig_new on the same patterns.
//   grammar_patterns: every match, begin, end and while pattern of the
//     property-list grammars in the shared test data (or a small built-in
//     list when the folder is absent), one compile cache per pass.
//   keywords_100: a case-insensitive alternation of 100 keywords inside \b.
//     The counter code_bytes is our program's size.

#include <benchmark/benchmark.h>
#include <oniguruma.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tandril/text/uregex/engine/compiler/compile_regex_tree.h"
#include "tandril/text/uregex/engine/parser/parse_regex.h"
#include "bench/tandril/text/uregex/engine/grammar_patterns.h"
#include "tests/support/oracle.h"

namespace {

// Times how long a list of regex patterns takes to go from source text to compiled form, once per
// engine. The list is built before the timed loop: grammar_patterns keeps one static list that
// both engines share, while keywords_100 yields a single long pattern. Each pass then hands the
// whole list to compile_ours or compile_onig, which drop every result at once, so releasing it is
// timed too. A pattern an engine rejects still costs its time but is otherwise passed over.
// init_onig has to run before compile_onig.
std::vector<std::string> const& grammar_patterns() {
    static std::vector<std::string> const patterns = [] {
        std::vector<std::string> out;
        std::filesystem::path const root = std::filesystem::path(test_support::shared_testdata_dir()) / "textmate";
        std::error_code ec;
        // With the error code, a missing folder yields an empty range instead of an exception, and
        // the list below takes over.
        for (auto const& entry : std::filesystem::recursive_directory_iterator(root, ec)) {
            std::string const name = entry.path().string();
            // The search covers the whole path, so a folder with this word in its name drops the
            // files below it as well.
            if (name.find("Preferences") != std::string::npos) continue;
            if (!name.ends_with(".tmLanguage") && !name.ends_with(".plist")) continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            for (std::string& p : regex_bench::patterns_of_plist(text.str())) out.push_back(std::move(p));
        }
        // Also reached when the folder exists but no pattern came out of it, so the benchmark
        // never runs on an empty list.
        if (out.empty()) {
            out = {"\\b(if|else|while|for|return)\\b", "^\\s*(#)\\s*(include)\\b", "\"(?:[^\"\\\\]|\\\\.)*\"",
                   "(?i)\\b0x[0-9a-f]+\\b", "/\\*", "\\*/", "(?<=\\.)\\w+", "[A-Za-z_][A-Za-z0-9_]*(?=\\s*\\()"};
        }
        return out;
    }();
    return patterns;
}

std::string keywords_100() {
    std::string out = "(?i)\\b(?:";
    for (int i = 0; i < 100; ++i) {
        if (i) out += '|';
        static char const* const stems[] = {"select", "insert", "update", "delete", "create", "alter", "drop",
                                            "table", "index", "view", "where", "group", "order", "having",
                                            "join", "inner", "outer", "left", "right", "union"};
        // The stems repeat five times with a number after the first round: 0 gives select, 20
        // gives select1 and 99 gives union4, so the 100 words are distinct.
        out += std::string(stems[i % 20]) + (i >= 20 ? std::to_string(i / 20) : "");
    }
    return out + ")\\b";
}

void init_onig() {
    static bool const ready = [] {
        OnigEncoding encodings[] = {ONIG_ENCODING_UTF8};
        onig_initialize(encodings, 1);
        return true;
    }();
    (void)ready;
}

// Returns the summed byte code size, which keeps the work observable and feeds the code_bytes
// counter.
size_t compile_ours(std::vector<std::string> const& patterns) {
    RegexCompileCache cache;
    size_t bytes = 0;
    for (std::string const& p : patterns) {
        regex_parse_result const r = parse_regex(substring(p), 0, -1, cache);
        // No tree means the pattern did not parse; it adds no bytes and the pass goes on.
        if (!r.root) continue;
        RegexProgram program;
        if (compile_regex_tree(r.root, cache, program)) bytes += program.bytecode.size();
    }
    return bytes;
}

void compile_onig(std::vector<std::string> const& patterns) {
    for (std::string const& p : patterns) {
        regex_t* reg = nullptr;
        OnigErrorInfo info;
        auto const* b = reinterpret_cast<OnigUChar const*>(p.data());
        if (onig_new(&reg, b, b + p.size(), ONIG_OPTION_NONE, ONIG_ENCODING_UTF8, ONIG_SYNTAX_RUBY, &info) ==
            ONIG_NORMAL) {
            // Only a successful onig_new leaves an object to free.
            onig_free(reg);
        }
    }
}

void grammar_patterns_ours(benchmark::State& state) {
    std::vector<std::string> const& patterns = grammar_patterns();
    for (auto _ : state) benchmark::DoNotOptimize(compile_ours(patterns));
    state.counters["patterns"] = static_cast<double>(patterns.size());
}

void grammar_patterns_onig(benchmark::State& state) {
    init_onig();
    std::vector<std::string> const& patterns = grammar_patterns();
    for (auto _ : state) compile_onig(patterns);
    state.counters["patterns"] = static_cast<double>(patterns.size());
}

void keywords_100_ours(benchmark::State& state) {
    std::vector<std::string> const patterns = {keywords_100()};
    size_t bytes = 0;
    // The assignment keeps the size of the last pass for the counter set after the loop.
    for (auto _ : state) benchmark::DoNotOptimize(bytes = compile_ours(patterns));
    state.counters["code_bytes"] = static_cast<double>(bytes);
}

void keywords_100_onig(benchmark::State& state) {
    init_onig();
    std::vector<std::string> const patterns = {keywords_100()};
    for (auto _ : state) compile_onig(patterns);
}

}  // namespace

BENCHMARK(grammar_patterns_ours)->Name("grammar_patterns/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(grammar_patterns_onig)->Name("grammar_patterns/onig")->Unit(benchmark::kMillisecond);
BENCHMARK(keywords_100_ours)->Name("keywords_100/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(keywords_100_onig)->Name("keywords_100/onig")->Unit(benchmark::kMicrosecond);
