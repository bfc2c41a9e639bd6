// Lexing source text with contexts made from a TextMate grammar of
// ../shared/testdata (the first that the reader takes, see textmate_sample.h)
// over the sample in its language repeated to about 133k lines.
//   pattern_lexer: ours, one program per context and the per-line caches.
//   reference_lexer: every pattern searched alone through Oniguruma at every
//     step, as a TextMate scanner works (the tests' naive lexer).
// Both report the median and the 90th percentile of their iterations.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/tandril/text/lexer/timed_runs.h"
#include "tandril/text/lexer/lex_line.h"
#include "tests/tandril/text/lexer/reference_lexer.h"
#include "tests/tandril/text/lexer/textmate_sample.h"

namespace {

constexpr size_t wanted_lines = 133000;

textmate_sample::lexed_sample const& setup() {
    static textmate_sample::lexed_sample const made = textmate_sample::load_lexed_sample(wanted_lines);
    return made;
}

void pattern_lexer(benchmark::State& state) {
    textmate_sample::lexed_sample const& s = setup();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    lexer_scratch scratch;
    BranchState branches;
    std::vector<LexedToken> tokens;
    time_each_iteration(state, [&] {
        lexer_context context = s.syntax->main_context;
        int64_t position = 0;
        for (std::u32string const& line : s.lines) {
            tokens.clear();
            context = lex_line(&scratch, context, line.data(), line.data() + line.size(), &tokens, position, &branches,
                               nullptr);
            position += static_cast<int64_t>(line.size());
        }
        benchmark::DoNotOptimize(context);
    });
    state.counters["lines"] = static_cast<double>(s.lines.size());
    state.SetLabel(s.name);
}

void reference_lexer(benchmark::State& state) {
    textmate_sample::lexed_sample const& s = setup();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    reference_lexing::reference_lexer reference(*s.syntax);
    time_each_iteration(state, [&] {
        reference_lexing::reference_state context = reference.initial();
        for (std::u32string const& line : s.lines) benchmark::DoNotOptimize(reference.lex(context, line));
    });
    state.counters["lines"] = static_cast<double>(s.lines.size());
}

}  // namespace

BENCHMARK(pattern_lexer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(reference_lexer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
