// Lexing real Debian sources with the TextMate grammars users install (the
// set tests/tandril/text/lexer/textmate_grammars/fetch puts into the build
// folder), per grammar and over all of them, in lines per second:
//   ours/warm: the built syntax lexing every sample, its caches kept;
//   ours/cold: building the syntax from its definition (on the task pool,
//     as the editor does), then one pass
//     (the last pass's syntax freed before the clock starts);
//   reference/warm and reference/cold: vscode-textmate over
//     vscode-oniguruma doing the same in node, timed inside node.
// Each reports the median and the 90th percentile of its passes; without the
// fetched folder every benchmark is skipped with that reason.

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/tandril/text/lexer/timed_runs.h"
#include "core/task_pool.h"
#include "core/utf_conversions.h"
#include "tandril/text/lexer/lex_line.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tests/tandril/text/lexer/compiler/installed_grammars.h"

namespace {

using namespace installed_grammars;

constexpr int warm_passes = 10;
constexpr int cold_passes = 5;

// The lines of each sample file, read and converted once.
struct sample_file {
    sample_set const* set;
    std::vector<std::u32string> lines;
};

struct grammar_samples {
    sample_set const* set = nullptr;  // null: every set
    std::vector<sample_file> files;
    size_t line_count = 0;
};

// The samples of one set, or of all sets; empty without the fetched folder.
grammar_samples const& samples_of(sample_set const* set) {
    static std::vector<std::unique_ptr<grammar_samples>> made;
    for (auto const& m : made)
        if (m->set == set) return *m;
    auto samples = std::make_unique<grammar_samples>();
    samples->set = set;
    if (fs::exists(grammar_dir() / "LICENSE")) {
        write_made_samples();
        for (sample_set const& s : sample_sets) {
            if (set && &s != set) continue;
            for (fs::path const& file : installed_samples(s)) {
                samples->files.push_back({&s, {}});
                std::istringstream in(file_text(file));
                for (std::string line; std::getline(in, line);)
                    samples->files.back().lines.push_back(convert_utf8_to_utf32(line + "\n"));
                samples->line_count += samples->files.back().lines.size();
            }
        }
    }
    made.push_back(std::move(samples));
    return *made.back();
}

// Builds each grammar of the samples and lexes their lines, file by file
// from the start state; false when a grammar does not build.
struct built_grammar {
    compiler_test::compile_files files;
    std::unique_ptr<CompiledSyntax> syntax;
};

std::vector<std::unique_ptr<built_grammar>> build_all(sample_set const* set) {
    std::vector<std::unique_ptr<built_grammar>> out;
    for (sample_set const& s : sample_sets) {
        if (set && &s != set) continue;
        auto built = std::make_unique<built_grammar>();
        add_grammars(built->files);
        std::string const path = grammar_path(s.language);
        built->syntax = std::make_unique<CompiledSyntax>(path);
        if (!build(built->files, path, built->syntax.get()).empty()) return {};
        out.push_back(std::move(built));
    }
    return out;
}

// Each file from its grammar's start state; `grammars` in the order of the
// sets.
void lex_all(grammar_samples const& samples, std::vector<std::unique_ptr<built_grammar>> const& grammars) {
    lexer_scratch scratch;
    BranchState branches;
    std::vector<LexedToken> tokens;
    for (sample_file const& file : samples.files) {
        size_t g = 0;
        for (sample_set const& s : sample_sets) {
            if (&s == file.set) break;
            if (!samples.set) ++g;
        }
        CompiledSyntax& syntax = *grammars[g]->syntax;
        lexer_context context = syntax.main_context;
        int64_t position = 0;
        for (std::u32string const& line : file.lines) {
            tokens.clear();
            context = lex_line(&scratch, context, line.data(), line.data() + line.size(), &tokens, position, &branches,
                               nullptr);
            position += static_cast<int64_t>(line.size());
        }
    }
    benchmark::DoNotOptimize(tokens.data());
}

void report_lines(benchmark::State& state, grammar_samples const& samples) {
    state.counters["lines_per_s"] =
        benchmark::Counter(static_cast<double>(samples.line_count), benchmark::Counter::kIsIterationInvariantRate);
}

void ours(benchmark::State& state, sample_set const* set, bool cold) {
    grammar_samples const& samples = samples_of(set);
    if (samples.files.empty()) {
        state.SkipWithError("no fetched grammars or samples (tests/tandril/text/lexer/textmate_grammars/fetch)");
        return;
    }
    init_core();
    register_plist_keys();
    // The editor loads with its task pool running.
    if (!global_task_pool()) init_task_pool();
    std::vector<std::unique_ptr<built_grammar>> grammars;
    if (!cold) {
        grammars = build_all(set);
        if (grammars.empty()) {
            state.SkipWithError("a grammar does not build");
            return;
        }
        lex_all(samples, grammars);
    }
    // A cold pass builds its syntaxes with the last pass's gone: freeing
    // them is no part of a load, and while they live their programs are
    // shared.
    time_each_iteration(
        state,
        [&] {
            if (cold) grammars.clear();
        },
        [&] {
            if (cold) grammars = build_all(set);
            lex_all(samples, grammars);
        });
    report_lines(state, samples);
}

void reference(benchmark::State& state, sample_set const* set, bool cold) {
    grammar_samples const& samples = samples_of(set);
    fs::path const npm = grammar_dir() / "npm";
    if (samples.files.empty() || !fs::exists(npm / "node_modules" / "vscode-textmate")) {
        state.SkipWithError("no fetched reference (tests/tandril/text/lexer/textmate_grammars/fetch)");
        return;
    }
    std::string const script =
        (fs::path(test_support::source_dir()) / "tests/tandril/text/lexer/textmate_grammars/reference_speed.js").string();
    std::vector<double> passes(static_cast<size_t>(cold ? cold_passes : warm_passes), 0.0);
    for (sample_set const& s : sample_sets) {
        if (set && &s != set) continue;
        std::vector<std::string> argv = {"node", script, npm.string(), grammar_dir().string(), s.scope,
                                         cold ? "cold" : "warm", std::to_string(passes.size())};
        for (fs::path const& file : installed_samples(s)) argv.push_back(file.string());
        std::istringstream out(test_support::run_command(argv).out);
        for (double& pass : passes) {
            double seconds = 0;
            out >> seconds;
            pass += seconds;
        }
    }
    replay_seconds(state, passes, "the reference did not run");
    report_lines(state, samples);
}

void register_all() {
    std::vector<std::pair<std::string, sample_set const*>> targets = {{"all", nullptr}};
    for (sample_set const& s : sample_sets) targets.emplace_back(s.language, &s);
    for (auto const& [name, set] : targets) {
        for (bool cold : {false, true}) {
            std::string const kind = cold ? "/cold" : "/warm";
            benchmark::RegisterBenchmark(("installed_grammars/" + name + "/ours" + kind).c_str(), ours, set, cold)
                ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(cold ? cold_passes : warm_passes);
            benchmark::RegisterBenchmark(("installed_grammars/" + name + "/reference" + kind).c_str(), reference, set,
                                         cold)
                ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(cold ? cold_passes : warm_passes);
        }
    }
}

int const registered = (register_all(), 0);

}  // namespace
