// The peer of the catalogue's find_by_first_line: Oniguruma's
// onig_regset_search with the same 200 patterns over the same UTF-32 lines.
// Kept apart because the library's header clashes with the lexer's wrapper.

#include <oniguruma.h>

#include <string>
#include <vector>

#include "bench/tandril/text/syntax/catalogue_bench_inputs.h"
#include "tests/support/median_and_tail.h"

namespace {

using namespace catalogue_bench;

void onig_regset(benchmark::State& state) {
    std::vector<regex_t*> compiled;
    for (int i = 0; i < rules; ++i) {
        std::u32string const pattern = convert_utf8_to_utf32(first_line_rule(i));
        auto const* b = reinterpret_cast<OnigUChar const*>(pattern.data());
        regex_t* reg = nullptr;
        OnigErrorInfo info;
        if (onig_new(&reg, b, b + pattern.size() * 4, ONIG_OPTION_NONE, ONIG_ENCODING_UTF32_LE, ONIG_SYNTAX_RUBY,
                     &info) == ONIG_NORMAL)
            compiled.push_back(reg);
    }
    OnigRegSet* set = nullptr;
    if (onig_regset_new(&set, static_cast<int>(compiled.size()), compiled.data()) != ONIG_NORMAL) {
        state.SkipWithError("onig_regset_new failed");
        return;
    }
    std::vector<std::u32string> const lines = generated_lines();
    size_t found = 0;
    for (auto _ : state) {
        for (std::u32string const& line : lines) {
            auto const* s = reinterpret_cast<OnigUChar const*>(line.data());
            auto const* e = s + line.size() * 4;
            int position = 0;
            found += onig_regset_search(set, s, e, s, e, ONIG_REGSET_POSITION_LEAD, ONIG_OPTION_NONE, &position) >= 0;
        }
    }
    benchmark::DoNotOptimize(found);
    onig_regset_free(set);  // frees the regexes too
}


}  // namespace

BENCHMARK(onig_regset)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, 11); });
