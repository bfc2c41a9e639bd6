// Typing into a small C file lexed by the shipped C syntax, as the typing
// latency benchmark of the whole program types: 200 characters, each one
// insert into the storage, timed on its own. Cases:
//   - start: "a" at the start of the file, so the first line grows to 200
//     characters before its "#include" (the program's benchmark types there);
//   - body: "a" after "return 2 * x" in a function body, the line growing
//     inside the braces;
//   - string: "a" inside the printf string of main.
// After the 200 keys the typed text is erased again (not timed), so every
// repetition starts from the same text. The counters give the median and
// the 95th percentile of the keys in µs.
//
// typed_line_layout/small_c: the same keys with a layout registered, each
// followed by the layout queries a text control makes of a typed key: the
// caret's point three times (the caret shown, the rows that changed, the
// scroll anchor), a hit test of the view's top and a walk over the rows of
// a 40-row view.

#include <benchmark/benchmark.h>

#include <cfloat>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/utf_conversions.h"
#include "tandril/text/syntax/syntax_catalogue.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/storage/token_storage.h"
#include "tests/support/latency_files.h"
#include "tests/support/median_and_tail.h"
#include "tests/tandril/text/syntax/shipped_packages_in_memory.h"
#include "tests/tandril/text/token/storage/layout_test_helpers.h"

namespace {

namespace fs = std::filesystem;

std::string read_bytes(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

constexpr int keys = 200;

// The shipped C syntax, loaded.
SP<SyntaxHandle> c_syntax() {
    SP<SyntaxHandle> handle = catalogue_test::shipped().syntaxes->get_syntax("Packages/C++/C.tmLanguage");
    lock_guard hold(&handle->lock);
    handle->load();
    return handle->is_fallback() ? nullptr : handle;
}

// Counts the units of a walk.
struct unit_count : layout_observer {
    unsigned long units = 0;
    void unit(layout_unit const&) override { ++units; }
};

// args: 0 start, 1 body, 2 string.
void typed_keys(benchmark::State& state, bool with_layout) {
    std::u32string const text = convert_utf8_to_utf32(read_bytes(test_support::small_c_file()));
    if (text.empty()) return state.SkipWithError("the small C file could not be made");
    SP<SyntaxHandle> handle = c_syntax();
    if (!handle) return state.SkipWithError("the C syntax does not load");
    std::u32string const anchor = state.range(0) == 0 ? U"" : state.range(0) == 1 ? U"return 2 * x" : U"printf(\"%d";
    int64_t const at = static_cast<int64_t>(text.find(anchor) + anchor.size());
    TokenStorage storage(handle);
    lexer_scratch scratch;
    storage.insert(0, u32substring(text), &scratch);
    storage.lex_up_to(storage.size());
    layout_test::layout view(40, FLT_MAX);
    uint32_t const index = with_layout ? *storage.insert_item(view.item).index : 0;
    std::u32string const typed = U"a";
    std::vector<double> samples;
    unit_count walked;
    for (auto _ : state) {
        double total = 0;
        for (int key = 0; key < keys; ++key) {
            auto const start = std::chrono::steady_clock::now();
            storage.insert(at + key, u32substring(typed), &scratch);
            if (with_layout) {
                for (int ask = 0; ask < 3; ++ask)
                    benchmark::DoNotOptimize(storage.text_to_point(index, at + key + 1));
                benchmark::DoNotOptimize(storage.point_to_text(index, {0, 0}, hit_test::any_row));
                storage.walk_layout(index, 0, 40 * 10, &walked);
            }
            double const took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            samples.push_back(took);
            total += took;
        }
        state.SetIterationTime(total);
        state.PauseTiming();
        storage.erase(SelectionRegion(at, at + keys), &scratch);
        storage.lex_up_to(storage.size());
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(walked.units);
    state.counters["median_us"] = at_percent(samples, 50) * 1e6;
    state.counters["p95_us"] = at_percent(samples, 95) * 1e6;
}

void bm_typed_line(benchmark::State& state) { typed_keys(state, false); }
void bm_typed_line_layout(benchmark::State& state) { typed_keys(state, true); }

BENCHMARK(bm_typed_line)
    ->Name("typed_line/small_c")
    ->DenseRange(0, 2)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(bm_typed_line_layout)
    ->Name("typed_line_layout/small_c")
    ->DenseRange(0, 2)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
