// Re-checking the spelling of a 10 MB prose file (the team's prose repeated,
// one word in four misspelt differently in each copy) with Debian's en_US,
// as after an added or ignored word, against `hunspell -l` reading the same
// file. The storage checks each interned run once, so repeated words cost
// one check. The toy test lexer quotes at apostrophes, so "didn" of
// "didn't" is a word of its own in the storage and "marked_words" comes out
// a little above hunspell's count. Both cases report the median and the 90th percentile of their
// repetitions.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/utf_conversions.h"
#include "tandril/text/syntax/dictionary_manager.h"
#include "tandril/text/token/storage/token_storage.h"
#include "tests/support/oracle.h"
#include "tests/support/median_and_tail.h"
#include "tests/tandril/text/lexer/test_lexer.h"
#include "tests/tandril/text/syntax/spelling_rig.h"

namespace {

std::string const& ten_megabytes_of_prose() {
    static std::string const text = [] {
        std::string const prose = test_support::file_bytes(test_support::fixture_dir() + "/prose.txt");
        std::string out;
        for (unsigned copy = 0; out.size() < (10u << 20); ++copy) out += test_support::misspell(prose, copy);
        return out;
    }();
    return text;
}

struct spelled_document {
    spelled_document() {
        init_core();
        test_support::put_en_us(resources);
        test_support::serve_res_urls(&resources);
        english = dictionaries.get_checker(test_support::en_us_path);
        syntax->lock.lock();
        syntax->load();
        toy = std::make_unique<test_lexer::toy_lexer>(syntax->compiled());
        syntax->lock.unlock();
        storage = std::make_unique<TokenStorage>(syntax);
        lexer_scratch scratch;
        std::u32string const text = convert_utf8_to_utf32(substring(ten_megabytes_of_prose()));
        for (std::size_t at = 0; at < text.size(); at += 1u << 20) {
            std::size_t const length = std::min<std::size_t>(1u << 20, text.size() - at);
            storage->insert(storage->size(), u32substring(text.data() + at, text.data() + at + length), &scratch);
        }
        storage->lex_up_to(storage->size());
        storage->set_spelling({english}, "");
    }
    ~spelled_document() { test_support::serve_res_urls(nullptr); }

    test_support::scheme_test_loader resources;
    DictionaryManager dictionaries{&resources};
    SP<SpellChecker> english;
    SP<SyntaxHandle> syntax{new SyntaxHandle("Packages/Toy/Toy.corvane-syntax", "Toy")};
    std::unique_ptr<test_lexer::toy_lexer> toy;
    std::unique_ptr<TokenStorage> storage;
};

void bm_recheck_spelling(benchmark::State& state) {
    if (!test_support::have_en_us()) {
        state.SkipWithError("hunspell-en-us is not installed");
        return;
    }
    static spelled_document document;
    if (!document.english) {
        state.SkipWithError("en_US did not load");
        return;
    }
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        document.storage->recheck_spelling();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["marked_words"] = static_cast<double>(document.storage->misspelled_count());
}

void bm_hunspell_list(benchmark::State& state) {
    if (!test_support::have_program("hunspell") || !test_support::have_en_us()) {
        state.SkipWithError("hunspell or hunspell-en-us is not installed");
        return;
    }
    std::string const& text = ten_megabytes_of_prose();
    long lines = 0;
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        test_support::command_output const run =
            test_support::run_command({"hunspell", "-i", "UTF-8", "-d", test_support::debian_en_us, "-l"}, text);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        lines = std::count(run.out.begin(), run.out.end(), '\n');
    }
    state.counters["marked_words"] = static_cast<double>(lines);
}

BENCHMARK(bm_recheck_spelling)
    ->Name("recheck_spelling_10mb/ours")
    ->UseManualTime()
    ->Iterations(3)
    ->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, 9); });
BENCHMARK(bm_hunspell_list)
    ->Name("recheck_spelling_10mb/hunspell_l")
    ->UseManualTime()
    ->Iterations(1)
    ->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, 5); });

}  // namespace
