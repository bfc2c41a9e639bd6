// add_word with Debian's en_US loaded: every loaded checker reads its
// dictionary again with the added words, on the main thread, so this is the
// pause the user sees after adding a word. Reported in milliseconds, the
// median and the 90th percentile of the repetitions.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "tandril/text/syntax/dictionary_manager.h"
#include "tests/support/median_and_tail.h"
#include "tests/tandril/text/syntax/spelling_rig.h"

namespace {

void bm_add_word(benchmark::State& state) {
    if (!test_support::have_en_us()) {
        state.SkipWithError("hunspell-en-us is not installed");
        return;
    }
    test_support::scheme_test_loader resources;
    test_support::put_en_us(resources);
    test_support::serve_res_urls(&resources);
    DictionaryManager dictionaries(&resources);
    if (!dictionaries.get_checker(test_support::en_us_path)) {
        state.SkipWithError("en_US did not load");
        return;
    }
    unsigned next = 0;
    for (auto _ : state) {
        std::u32string word = U"zorblat";
        for (unsigned n = ++next; n; n /= 26) word += static_cast<char32_t>(U'a' + n % 26);
        auto const start = std::chrono::steady_clock::now();
        dictionaries.add_word(std::move(word));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    test_support::serve_res_urls(nullptr);
}

BENCHMARK(bm_add_word)
    ->Name("add_word_en_us")
    ->UseManualTime()
    ->Iterations(5)
    ->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, 9); });

}  // namespace
