// Reading a large syntax file: the .tmLanguage grammars of
// ../shared/testdata/textmate, five copies of each the converter accepts, in
// one YAML syntax file of about 3 MB written by
// scripts/tmlanguage-to-corvane-syntax.
//   parse_yaml: our value tree against libfyaml's own document build from
//     the same string and PyYAML's C loader (timed in Python, one load per
//     iteration).
//   build_syntax_definition: the whole read into records against
//     parse_yaml alone.
// Every case reports the median and the 90th percentile of its iterations.

#include <benchmark/benchmark.h>
#include <libfyaml.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/tandril/text/lexer/timed_runs.h"
#include "core/init_core.h"
#include "tandril/text/lexer/compile_string_table.h"
#include "tandril/text/lexer/corvane_syntax_reader.h"
#include "tandril/text/lexer/parse_yaml.h"
#include "tests/support/oracle.h"

namespace {

// Joins the grammars into one large YAML file through a Python script, loads it once, and times
// four readers on that same text. The path and the text are function-local statics, so the
// conversion runs before the clock and is shared by the cases. When no grammar is found or the
// script fails, the path is empty, the text read from it is empty too, and each case skips. The
// PyYAML case replays times taken inside Python, while the others go through timed().
constexpr int iterations = 15;

std::string const& syntax_file_path() {
    static std::string const path = [] {
        std::filesystem::path const grammars = std::filesystem::path(test_support::shared_testdata_dir()) / "textmate";
        std::vector<std::string> argv = {"python3", test_support::source_dir() + "/scripts/tmlanguage-to-corvane-syntax",
                                         "--copies", "5"};
        // Counts the four fixed arguments, so that an unchanged size after the walk means no
        // grammar was found and the script need not run.
        std::size_t const options = argv.size();
        // With an error code, a missing folder gives an empty walk where the plain constructor
        // would throw.
        std::error_code ec;
        for (auto const& entry : std::filesystem::recursive_directory_iterator(grammars, ec)) {
            std::string const name = entry.path().string();
            // The whole path is searched, so a folder with this word in its name leaves out
            // everything below it.
            if (name.find("Preferences") != std::string::npos) continue;
            if (name.ends_with(".tmLanguage") || name.ends_with(".plist")) argv.push_back(name);
        }
        if (argv.size() == options) return std::string();
        std::string const out = (std::filesystem::temp_directory_path() / "corvane-bench.corvane-syntax").string();
        // The output path goes last, after the inputs, so it can be added only once the walk is
        // done.
        argv.push_back(out);
        if (test_support::run_command(argv).exit_status != 0) return std::string();
        return out;
    }();
    return path;
}

std::string const& syntax_text() {
    static std::string const text = [] {
        std::ifstream in(syntax_file_path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }();
    return text;
}

// Every case skips without its input.
template <class Body>
void timed(benchmark::State& state, Body body) {
    if (syntax_text().empty()) {
        state.SkipWithError("no grammars in ../shared/testdata/textmate, or no python3");
        return;
    }
    init_core();
    time_each_iteration(state, body);
    // The parse and the full build count the same bytes, so their rates compare directly: 3 MB in
    // 30 ms is 100 MB a second for either.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * syntax_text().size()));
}

void parse_yaml_ours(benchmark::State& state) {
    timed(state, [] {
        parse_result<value> parsed = parse_yaml(syntax_text());
        if (!parsed.ok()) std::abort();
        benchmark::DoNotOptimize(parsed.value().kind());
    });
}

void parse_yaml_libfyaml(benchmark::State& state) {
    timed(state, [] {
        fy_document* document = fy_document_build_from_string(nullptr, syntax_text().data(), syntax_text().size());
        if (!document) std::abort();
        benchmark::DoNotOptimize(fy_document_root(document));
        // Destroyed inside the body, so the release is timed as it is for our parsed value, which
        // goes out of scope before the clock stops.
        fy_document_destroy(document);
    });
}

void parse_yaml_pyyaml(benchmark::State& state) {
    // One Python process reads and decodes the text once, then times 15 loads. If PyYAML was built
    // without its C loader, the first load raises before anything is printed, so the list stays
    // empty and the case is skipped, not shown as zero.
    static std::vector<double> const loads =
        syntax_text().empty() ? std::vector<double>()
                              : python_load_seconds("yaml", "open(sys.argv[1], encoding='utf-8').read()",
                                                    "yaml.load(data, Loader=yaml.CSafeLoader)", syntax_file_path(),
                                                    iterations);
    replay_seconds(state, loads, "PyYAML's C loader did not run");
}

void build_syntax_definition_ours(benchmark::State& state) {
    timed(state, [] {
        // The table and the context are made anew in each pass, inside the clock, so names
        // interned by one pass do not speed up the next. The context gets no loader, as the text
        // is handed over directly.
        string_table table;
        make_compile_string_table(&table);
        SyntaxCompileContext context(nullptr, nullptr);
        parse_result<SyntaxDefinition> read =
            build_syntax_definition(&context, &table, syntax_text(), "Packages/Bench/bench.corvane-syntax");
        if (!read.ok()) {
            // The message is printed before the abort because it alone tells which error stopped
            // the run.
            std::fprintf(stderr, "%s\n", to_string(read.error()).c_str());
            std::abort();
        }
        benchmark::DoNotOptimize(read.value().contexts.size());
    });
}

}  // namespace

// The iteration count is also the number of loads Python is asked for, so each load is replayed
// exactly once; a larger count here alone would make replay_seconds start over from the first.
BENCHMARK(parse_yaml_ours)->Name("parse_yaml/ours")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(iterations);
BENCHMARK(parse_yaml_libfyaml)->Name("parse_yaml/libfyaml")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(iterations);
BENCHMARK(parse_yaml_pyyaml)->Name("parse_yaml/pyyaml")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(iterations);
BENCHMARK(build_syntax_definition_ours)->Name("build_syntax_definition/ours")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(iterations);
// The plain parse is registered a second time under the build's prefix, as its baseline. If the
// build takes 50 ms and this 30 ms, about 20 ms go into making the records.
BENCHMARK(parse_yaml_ours)->Name("build_syntax_definition/parse_yaml")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(iterations);
