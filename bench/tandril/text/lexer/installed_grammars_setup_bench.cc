// The load's set-up alone of building each TextMate grammar users install
// (the set tests/tandril/text/lexer/textmate_grammars/fetch puts into the
// build folder): linking the compiled grammar and setting up its patterns
// (link_resolved_syntax, compile_syntax_patterns: the contexts, the regex
// check and the root's build), on the task pool as the editor loads. The
// compile before it is not timed. Reports the median and the 90th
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

void setup_phase(benchmark::State& state, std::string const& language) {
    if (!grammars_fetched(state)) return;
    init_core();
    register_plist_keys();
    if (!global_task_pool()) init_task_pool();
    std::string const path = grammar_path(language);
    // The last pass's syntax and files are freed before the clock starts.
    std::unique_ptr<compiler_test::compile_files> files;
    std::optional<parse_result<ResolvedSyntax>> resolved;
    std::unique_ptr<CompiledSyntax> syntax;
    std::string failed;
    time_each_iteration(
        state,
        [&] {
            syntax.reset();
            resolved.reset();
            files = std::make_unique<compiler_test::compile_files>();
            add_grammars(*files);
            resolved.emplace(files->compile(path));
            syntax = std::make_unique<CompiledSyntax>(path);
        },
        [&] {
            if (!resolved->ok()) return;
            memory_arena arena(4096);
            auto linked = link_resolved_syntax(&resolved->value(), files->table, &arena, path);
            if (!linked.ok()) {
                failed = linked.error().message;
                return;
            }
            auto built = compile_syntax_patterns(syntax.get(), &linked.value(), &arena, path,
                                                 files->table.string16(resolved->value().scope).str());
            if (!built.ok()) failed = built.error().message;
        });
    if (!resolved->ok() || !failed.empty()) state.SkipWithError("a grammar does not build");
}

int const registered = register_per_grammar("installed_grammars_setup", setup_phase, 20);

}  // namespace
