// An opaque aligned fill_rect and a 1:1 texture blit through the software
// context, against pixman filling and compositing the same buffer.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <vector>

#include "tests/support/median_and_tail.h"
#include "render/skia_render_context.h"
#include "render/texture_loader.h"

namespace {

// Each pair of benchmarks covers the same area with the same kind of pixels: first a solid
// rectangle, then a translucent 512 x 512 texture over white. Buffers, contexts, textures and
// pixman images are made before the loops, so an iteration is one drawing call. The target is
// never cleared between iterations, so the blits keep blending onto their own earlier result.
int const width = 1024, height = 768;

void context_fill(benchmark::State& state) {
    std::vector<uint32_t> pixels(width * height);
    skia_render_context c(nullptr, {pixels.data(), width, height, width}, {{0, 0}, {width, height}}, 0, 1);
    for (auto _ : state) {
        c.fill_rect(rect_style(0xff336699u), {10, 10, 1010, 750});
        benchmark::DoNotOptimize(pixels.data());
    }
}

void pixman_fill_peer(benchmark::State& state) {
    std::vector<uint32_t> pixels(width * height);
    for (auto _ : state) {
        // pixman takes an origin and a size where fill_rect takes edges: 10 to 1010 and 10 to 750
        // become 1000 by 740. The stride here counts 32-bit words, hence plain width. The colour
        // is the context's with its lowest and third bytes exchanged.
        if (!pixman_fill(pixels.data(), width, 32, 10, 10, 1000, 740, 0xff996633u)) state.SkipWithError("no fill");
        benchmark::DoNotOptimize(pixels.data());
    }
}

std::vector<uint32_t> texture_pixels() {
    std::vector<uint32_t> t(512 * 512);
    // Alpha is 0x80 and the mask holds each other byte to at most 0x7f, so no channel exceeds
    // alpha, as premultiplied pixels require. For i = 1 the product 0x9e3779b1 shifts to 0x9e3779,
    // is masked to 0x1e3779 and ends as 0x801e3779.
    for (size_t i = 0; i < t.size(); ++i) t[i] = 0x80000000u | uint32_t(i * 2654435761u >> 8 & 0x7f7f7f);
    return t;
}

void context_blit(benchmark::State& state) {
    std::vector<uint32_t> pixels(width * height, 0xffffffffu);
    texture_loader loader;
    std::vector<uint32_t> t = texture_pixels();
    uint32_t slot = loader.create_from_pixels(512, 512, 512, true, t.data());
    skia_render_context c(&loader, {pixels.data(), width, height, width}, {{0, 0}, {width, height}}, 0, 1);
    rect_style style(0xffffffffu);
    style.texture = slot;
    style.source = {0, 0, 512, 512};
    for (auto _ : state) {
        c.fill_rect(style, {100, 100, 612, 612});
        benchmark::DoNotOptimize(pixels.data());
    }
}

void pixman_composite_peer(benchmark::State& state) {
    std::vector<uint32_t> pixels(width * height, 0xffffffffu);
    std::vector<uint32_t> t = texture_pixels();
    // Unlike pixman_fill, this stride is in bytes. The image refers to the vector's memory without
    // copying it, so the vector must outlive the image.
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, pixels.data(), width * 4);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, 512, 512, t.data(), 512 * 4);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 100, 100, 512, 512);
        benchmark::DoNotOptimize(pixels.data());
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
}

}  // namespace

BENCHMARK(context_fill)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
BENCHMARK(pixman_fill_peer)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
BENCHMARK(context_blit)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
BENCHMARK(pixman_composite_peer)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
