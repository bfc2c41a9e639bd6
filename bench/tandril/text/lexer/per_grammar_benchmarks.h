#pragma once
// One benchmark per fetched TextMate grammar (the set
// tests/tandril/text/lexer/textmate_grammars/fetch puts into the build
// folder), each skipped when the folder is not there.

#include <benchmark/benchmark.h>

#include <string>

#include "tests/tandril/text/lexer/compiler/installed_grammars.h"

// False, with the benchmark skipped and the reason given, without the
// fetched grammars.
inline bool grammars_fetched(benchmark::State& state) {
    if (installed_grammars::fs::exists(installed_grammars::grammar_dir() / "LICENSE")) return true;
    state.SkipWithError("no fetched grammars (tests/tandril/text/lexer/textmate_grammars/fetch)");
    return false;
}

// Registers "prefix/<language>" for each grammar, running `run` with that
// language, timed by hand, in milliseconds.
inline int register_per_grammar(std::string const& prefix, void (*run)(benchmark::State&, std::string const&),
                                int iterations) {
    for (installed_grammars::sample_set const& s : installed_grammars::sample_sets)
        benchmark::RegisterBenchmark((prefix + "/" + s.language).c_str(), run, std::string(s.language))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations);
    return 0;
}
