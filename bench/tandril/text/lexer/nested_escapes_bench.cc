// Lexing lines on which two contexts embed each other with an empty match
// at the line's start, 33 levels a line, so that every level holds the
// escapes of all the levels below it: a fresh syntax each iteration, so the
// escapes' compiles are timed with their searches.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/tandril/text/lexer/timed_runs.h"
#include "core/init_core.h"
#include "tandril/text/lexer/compile_syntax_patterns.h"
#include "tandril/text/lexer/lex_line.h"
#include "tests/tandril/text/lexer/linked_grammar.h"

namespace {

void nested_escapes(benchmark::State& state) {
    init_core();
    int const lines = static_cast<int>(state.range(0));
    std::u32string const line = U"bc\n";
    time_each_iteration(state, [&] {
        linked_grammar g;
        embeds_on_every_level_grammar(g);
        CompiledSyntax syntax("Packages/Bench/Bench.corvane-syntax");
        if (!compile_syntax_patterns(&syntax, &g.contexts, &g.arena, syntax.path, "source.bench").ok()) {
            state.SkipWithError("the grammar does not compile");
            return;
        }
        lexer_scratch scratch;
        BranchState branches;
        std::vector<LexedToken> tokens;
        lexer_context context = syntax.main_context;
        for (int i = 0; i < lines; ++i) {
            tokens.clear();
            context = lex_line(&scratch, context, line.data(), line.data() + line.size(), &tokens, 0, &branches, nullptr);
        }
        benchmark::DoNotOptimize(context);
    });
    state.counters["lines"] = lines;
}

}  // namespace

BENCHMARK(nested_escapes)->Arg(14)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
