// The compile phase alone of building each TextMate grammar users install
// (the set tests/tandril/text/lexer/textmate_grammars/fetch puts into the
// build folder): reading the grammar and the grammars it refers to,
// converting and resolving them (compile_syntax), on the task pool as the
// editor loads, from nothing cached. Reports the median and the 90th
// percentile; skipped without the fetched folder.

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "bench/tandril/text/lexer/per_grammar_benchmarks.h"
#include "bench/tandril/text/lexer/timed_runs.h"
#include "core/task_pool.h"
#include "tandril/text/lexer/plist_key_table.h"

namespace {

using namespace installed_grammars;

void compile_phase(benchmark::State& state, std::string const& language) {
    if (!grammars_fetched(state)) return;
    init_core();
    register_plist_keys();
    if (!global_task_pool()) init_task_pool();
    std::string const path = grammar_path(language);
    // The last pass's result and files are freed before the clock starts.
    std::optional<parse_result<ResolvedSyntax>> resolved;
    std::unique_ptr<compiler_test::compile_files> files;
    bool built = true;
    time_each_iteration(
        state,
        [&] {
            if (resolved) built = built && resolved->ok();
            resolved.reset();
            files = std::make_unique<compiler_test::compile_files>();
            add_grammars(*files);
        },
        [&] { resolved.emplace(files->compile(path)); });
    if (!built || !resolved->ok()) state.SkipWithError("a grammar does not compile");
}

int const registered = register_per_grammar("installed_grammars_compile", compile_phase, 20);

}  // namespace
