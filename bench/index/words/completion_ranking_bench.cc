// Ranking one completion over 1,000 project files, as a query on a task-pool
// thread does: cold (every table read from storage and interned) and warm
// (the tables cached by the query before). No other program ranks the same
// way, so there is no peer; the figures are the median, p95 and p99.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "index/words/word_index.h"
#include "tests/index/words/word_fixture.h"

namespace {

using word_test::folder_tree;
using word_test::memory_storage;
using word_test::token_text;

// The stored files hold 1,000 * 2,000 = 2,000,000 tokens in all.
constexpr int file_count = 1000;
constexpr int tokens_per_file = 2000;

// Picks 0 to 4 give a word, 5 to 7 a symbol, 8 and 9 a space; about one word in four takes the
// suffix. That makes at most 18 * 2 + 10 + 1 = 47 distinct texts, so the files share much of their
// vocabulary. The generator comes by reference so that each file continues the sequence instead of
// repeating the one before.
std::vector<std::string> random_tokens(std::mt19937& random, int count) {
    static char const* const words[] = {"int", "return", "if", "for", "value", "count", "list", "node", "next",
                                        "size", "buffer", "index", "name", "data", "result", "error", "i", "n"};
    static char const* const symbols[] = {"(", ")", ";", "=", "->", "{", "}", ",", "*", "+"};
    std::vector<std::string> tokens;
    for (int i = 0; i < count; ++i) {
        int const pick = static_cast<int>(random() % 10);
        if (pick < 5) {
            tokens.push_back(words[random() % std::size(words)] + std::string(random() % 4 ? "" : "_2"));
        } else if (pick < 8) {
            tokens.push_back(symbols[random() % std::size(symbols)]);
        } else {
            tokens.push_back(" ");
        }
    }
    return tokens;
}

struct project {
    project() : tree("/bench") {
        std::mt19937 random(1);
        for (int i = 0; i < file_count; ++i) {
            std::string const path = "/bench/src/f" + std::to_string(i) + ".c";
            catalogue_file const* file = tree.add(path);
            uint32_t const id = file_ids->add(file, 0);
            ids.push_back(id);
            storage->put(word_table_key(path), token_text(random_tokens(random, tokens_per_file)).stored());
        }
        // Has no id and no stored table: it reaches the index only through the query.
        current = std::make_unique<token_text>(random_tokens(random, tokens_per_file));
    }

    // A new index starts with no table cached, while the storage and the ids are shared, so making
    // one is enough for a cold pass. The keys lock is held while the hashes are set.
    SP<word_index> make_index() {
        SP<word_index> index(new word_index({{tree.root(), detect_path_functions("/", false)}}, storage, file_ids));
        auto held = index->keys_lock();
        for (uint32_t id : ids) index->set_file_syntax_hash(id, 1);
        return index;
    }

    double rank_once(word_index& index) {
        auto table = current->table();
        completion_query query;
        query.trailing_flags = trailing_symbols | trailing_open_bracket;
        query.current = table.get();
        query.position = static_cast<uint32_t>(table->sequence.size());
        std::size_t const n = current->texts.size();
        // The last six texts are the context, so current needs at least six: with fewer, the
        // unsigned n - 6 would wrap. All strings are made before the next loop takes substrings of
        // them, so no push_back can move them afterwards.
        std::vector<std::string> texts;
        for (std::size_t i = n - 6; i < n; ++i) texts.push_back(convert_utf32_to_utf8(current->texts[i]));
        for (std::string const& text : texts) query.context.push_back({substring(text), table->classes.at(0)});
        memory_arena arena;
        // Only choosing the files and ranking are timed; the query is built before.
        auto const start = std::chrono::steady_clock::now();
        auto const files = index.choose_files("/bench/src/current.c", 1, &arena);
        benchmark::DoNotOptimize(index.rank_completions(files, &arena, query));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    folder_tree tree;
    SP<memory_storage> storage{new memory_storage};
    SP<file_id_table> file_ids{new file_id_table};
    std::vector<uint32_t> ids;
    std::unique_ptr<token_text> current;
};

// Built on the first call and kept, so both benchmarks rank over the same files.
project& shared_project() {
    static project made;
    return made;
}

// Sorts its own copy and takes the entry at share * size, at most the last. 200 passes give
// entries 100, 190 and 198; 20 passes give 10, 19 and 19, so the cold p95 and p99 are both the
// slowest pass. Needs at least one entry.
void report(benchmark::State& state, std::vector<double> seconds) {
    std::sort(seconds.begin(), seconds.end());
    auto at = [&](double share) { return seconds[std::min(seconds.size() - 1, std::size_t(share * seconds.size()))]; };
    state.counters["median_ms"] = at(0.5) * 1e3;
    state.counters["p95_ms"] = at(0.95) * 1e3;
    state.counters["p99_ms"] = at(0.99) * 1e3;
}

void completion_ranking_warm(benchmark::State& state) {
    project& p = shared_project();
    SP<word_index> index = p.make_index();
    p.rank_once(*index);  // fills the cache
    std::vector<double> seconds;
    for (auto _ : state) seconds.push_back(p.rank_once(*index));
    report(state, seconds);
}

// The cache lives in the index, so each pass needs a new one. The counters come from rank_once's
// own clock; the pause only keeps make_index out of the library's time.
void completion_ranking_cold(benchmark::State& state) {
    project& p = shared_project();
    std::vector<double> seconds;
    for (auto _ : state) {
        state.PauseTiming();
        SP<word_index> index = p.make_index();
        state.ResumeTiming();
        seconds.push_back(p.rank_once(*index));
    }
    report(state, seconds);
}

BENCHMARK(completion_ranking_warm)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(completion_ranking_cold)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
