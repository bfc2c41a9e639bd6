#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "core/elide_to_width.h"
#include "core/font_measurer.h"

namespace {

class width_font : public font_measurer {
protected:
    float measure_advance(char32_t cp) override { return cp == U'/' ? 4.5f : 7.25f; }
};

// A path-like row label with some matched characters, drawn at half its
// natural width: the common case of a long file name in a narrow list.
void bm_elide_ours(benchmark::State& state) {
    size_t const length = static_cast<size_t>(state.range(0));
    std::mt19937 rng(1180);
    std::u32string text;
    std::vector<int8_t> weights;
    elide_marks matched;
    for (size_t i = 0; i < length; ++i) {
        text.push_back(i % 9 == 8 ? U'/' : static_cast<char32_t>(U'a' + rng() % 26));
        weights.push_back(static_cast<int8_t>(rng() % 80));
        if (rng() % 10 == 0) matched.set(i);
    }
    width_font regular, bold;
    double const limit = 7.25 * static_cast<double>(length) / 2;
    for (auto _ : state) {
        elide_marks marks = matched;
        std::u32string result = elide_to_width(text, weights.data(), regular, bold, &marks, limit);
        benchmark::DoNotOptimize(result.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

}  // namespace

BENCHMARK(bm_elide_ours)->Name("elide_to_width/ours")->Arg(40)->Arg(120)->Arg(400);
