// Bordered and rounded rectangles through the software context, against
// Cairo drawing the same shapes straight onto the same pixels ; both make
// their surface and context once per frame, as a paint pass does.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/render/cairo_shapes_peer.h"
#include "tests/support/median_and_tail.h"
#include "render/skia_render_context.h"

namespace {

int const width = 800, height = 600;

border_style uniform_border(float w, uint32_t argb) {
    border_style b;
    for (int s = 0; s < 4; ++s) b.widths[s] = w, b.colours[s] = argb;
    return b;
}

void context_shapes(benchmark::State& state) {
    std::vector<uint32_t> pixels(width * height);
    for (auto _ : state) {
        skia_render_context c(nullptr, {pixels.data(), width, height, width}, {{0, 0}, {width, height}}, 0, 1);
        for (int i = 0; i < 20; ++i) {
            double x = 20 + (i % 5) * 150, y = 20 + (i / 5) * 140;
            border_style square = uniform_border(1, 0xff404040u);
            c.draw_bordered_rect(0xffeeeeeeu, square, {x, y, x + 120, y + 50}, 0, 0, 0, 0);
            border_style round = uniform_border(2, 0xff2060a0u);
            c.draw_bordered_rect(0xffffffffu, round, {x, y + 60, x + 120, y + 120}, 6, 6, 6, 6);
        }
        benchmark::DoNotOptimize(pixels.data());
    }
}

void cairo_shapes_peer(benchmark::State& state) {
    std::vector<uint32_t> pixels(width * height);
    for (auto _ : state) {
        cairo_peer_draw_shapes(pixels.data(), width, height);
        benchmark::DoNotOptimize(pixels.data());
    }
}

}  // namespace

BENCHMARK(context_shapes)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
BENCHMARK(cairo_shapes_peer)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
