// The fold buttons of the 100 visible lines in the middle of a 10 MB file:
// the folding scan over runs (ours) against a model that asks the storage
// for each character and its scope (per_char), both with the demo syntax and
// meta information of the folding tests. Counters: median and 90th
// percentile of each call in microseconds; scripts/run-benchmarks gives the
// ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/utf_conversions.h"
#include "tandril/text/syntax/folding_rules.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/storage/storage_token_walk.h"
#include "tandril/text/token/storage/token_storage.h"
#include "tests/tandril/text/syntax/preferences_files.h"
#include "tests/tandril/text/token/storage/folding_model.h"

namespace {

// Blocks of indented code with nested braces, brackets, comments and blank
// lines, repeated to 10 MB.
std::u32string generate_text() {
    std::string text;
    for (unsigned n = 0; text.size() < (10u << 20); ++n) {
        std::string const id = std::to_string(n % 1000);
        text += "# block " + id + "\n";
        text += "function item" + id + " {\n";
        text += "    local values [\n        one two three\n    ]\n";
        text += "    when ready {\n        call first second\n        call third\n    }\n\n";
        text += "    header\n        body line one\n            deeper\n        body line two\n";
        text += "}\n\n";
    }
    return convert_utf8_to_utf32(substring(text));
}

struct document {
    preferences_testing::preferences_files files;
    std::unique_ptr<MetaInfoStore> store;
    SyntaxLoader loader{&files.loader};
    std::unique_ptr<TokenStorage> storage;
    FoldingRules rules;
    int64_t begin = 0;
    int64_t end = 0;

    document() : store(files.make_store()), rules(store.get()) {
        SP<SyntaxHandle> handle = loader.get_syntax(preferences_testing::demo_syntax_path);
        storage = std::make_unique<TokenStorage>(handle);
        std::u32string const text = generate_text();
        lexer_scratch scratch;
        storage->insert(0, u32substring(text), &scratch);
        storage->lex_up_to(storage->size());
        int64_t const row = storage->row_of(storage->size() / 2);
        begin = storage->text_point(row, 0, true);
        end = storage->text_point(row + 100, 0, true);
    }
};

document& the_document() {
    static document* d = [] {
        init_core();
        return new document;
    }();
    return *d;
}

constexpr int32_t tab_size = 4;

std::vector<foldable_region> ours(document& d) {
    storage_token_walk walk(*d.storage, d.end);
    return d.rules.foldable_regions(tab_size, walk, d.begin, d.end, {});
}

std::vector<foldable_region> per_char(document& d) {
    return folding_model::regions(d.rules, *d.storage, tab_size, d.begin, d.end);
}

// Times each call on its own for the median and the tail; both ways must
// find the same regions.
void timed(benchmark::State& state, std::vector<foldable_region> (*scan)(document&)) {
    document& d = the_document();
    if (ours(d) != per_char(d) || ours(d).empty()) {
        state.SkipWithError("the scan and the model disagree, or find nothing");
        return;
    }
    std::vector<double> runs;
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        std::vector<foldable_region> const regions = scan(d);
        std::chrono::duration<double, std::micro> const took = std::chrono::steady_clock::now() - start;
        runs.push_back(took.count());
        benchmark::DoNotOptimize(regions.data());
    }
    std::sort(runs.begin(), runs.end());
    state.counters["median_us"] = runs[runs.size() / 2];
    state.counters["p90_us"] = runs[runs.size() * 9 / 10];
}

void bm_ours(benchmark::State& state) { timed(state, ours); }
void bm_per_char(benchmark::State& state) { timed(state, per_char); }

}  // namespace

BENCHMARK(bm_ours)->Name("visible_fold_regions/ours/100_lines_of_10MB")->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_per_char)->Name("visible_fold_regions/per_char/100_lines_of_10MB")->Unit(benchmark::kMicrosecond);
