// The fold buttons of the 100 visible lines in the middle of a 10 MB file:
// the folding scan over runs (ours) against a model that asks the storage
// for each character and its scope (per_char), both with the demo syntax and
// meta information of the folding tests. Counters: median and 90th
// percentile of each in microseconds, and ours over per_char by median.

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
    FoldingRules rules{nullptr};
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

double microseconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void report(benchmark::State& state, char const* name, std::vector<double> runs) {
    std::sort(runs.begin(), runs.end());
    state.counters[std::string(name) + "_median_us"] = runs[runs.size() / 2];
    state.counters[std::string(name) + "_p90_us"] = runs[runs.size() * 9 / 10];
}

void bm_visible_lines(benchmark::State& state) {
    document& d = the_document();
    constexpr int32_t tab_size = 4;
    std::vector<double> ours_runs, model_runs;
    size_t regions = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        storage_token_walk walk(*d.storage, d.end);
        std::vector<foldable_region> const ours = d.rules.foldable_regions(tab_size, walk, d.begin, d.end, {});
        ours_runs.push_back(microseconds_since(start));

        start = std::chrono::steady_clock::now();
        std::vector<foldable_region> const model = folding_model::regions(d.rules, *d.storage, tab_size, d.begin, d.end);
        model_runs.push_back(microseconds_since(start));

        if (ours != model) {
            state.SkipWithError("the scan and the model disagree");
            return;
        }
        regions = ours.size();
        benchmark::DoNotOptimize(regions);
    }
    if (!regions) {
        state.SkipWithError("no regions");
        return;
    }
    report(state, "ours", ours_runs);
    report(state, "per_char", model_runs);
    std::sort(ours_runs.begin(), ours_runs.end());
    std::sort(model_runs.begin(), model_runs.end());
    state.counters["ours_over_per_char"] = ours_runs[ours_runs.size() / 2] / model_runs[model_runs.size() / 2];
    state.counters["regions"] = static_cast<double>(regions);
}

}  // namespace

BENCHMARK(bm_visible_lines)->Name("foldable_regions/visible_100_lines_of_10MB")->Unit(benchmark::kMicrosecond);
