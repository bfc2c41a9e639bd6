// Bordered and rounded rectangles through the software context, against
// Cairo drawing the same shapes straight onto the same pixels.

#include <benchmark/benchmark.h>
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include <pango/pangocairo.h>
#include FT_FREETYPE_H

#include <cmath>
#include <vector>

#include "bench/render/statistics.h"
#include "render/cairo_tables.inc"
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
    skia_render_context c(nullptr, {pixels.data(), width, height, width}, {{0, 0}, {width, height}}, 0, 1);
    for (auto _ : state) {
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

void rounded(cairo_t* cr, double x0, double y0, double x1, double y1, double r) {
    cairo_api.cairo_new_path(cr);
    cairo_api.cairo_move_to(cr, x0 + r, y0);
    cairo_api.cairo_line_to(cr, x1 - r, y0);
    cairo_api.cairo_curve_to(cr, x1 - r * 0.448, y0, x1, y0 + r * 0.448, x1, y0 + r);
    cairo_api.cairo_line_to(cr, x1, y1 - r);
    cairo_api.cairo_curve_to(cr, x1, y1 - r * 0.448, x1 - r * 0.448, y1, x1 - r, y1);
    cairo_api.cairo_line_to(cr, x0 + r, y1);
    cairo_api.cairo_curve_to(cr, x0 + r * 0.448, y1, x0, y1 - r * 0.448, x0, y1 - r);
    cairo_api.cairo_line_to(cr, x0, y0 + r);
    cairo_api.cairo_curve_to(cr, x0, y0 + r * 0.448, x0 + r * 0.448, y0, x0 + r, y0);
    cairo_api.cairo_close_path(cr);
}

void cairo_shapes_peer(benchmark::State& state) {
    std::vector<uint32_t> pixels(width * height);
    cairo_surface_t* surface = cairo_api.cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32, width, height, width * 4);
    cairo_t* cr = cairo_api.cairo_create(surface);
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i) {
            double x = 20 + (i % 5) * 150, y = 20 + (i / 5) * 140;
            cairo_api.cairo_new_path(cr);
            cairo_api.cairo_rectangle(cr, x, y, 120, 50);
            cairo_api.cairo_set_source_rgba(cr, 0.93, 0.93, 0.93, 1);
            cairo_api.cairo_fill(cr);
            cairo_api.cairo_rectangle(cr, x + 0.5, y + 0.5, 119, 49);
            cairo_api.cairo_set_source_rgba(cr, 0.25, 0.25, 0.25, 1);
            cairo_api.cairo_set_line_width(cr, 1);
            cairo_api.cairo_stroke(cr);
            rounded(cr, x, y + 60, x + 120, y + 120, 6);
            cairo_api.cairo_set_source_rgba(cr, 1, 1, 1, 1);
            cairo_api.cairo_fill(cr);
            rounded(cr, x + 1, y + 61, x + 119, y + 119, 5);
            cairo_api.cairo_set_source_rgba(cr, 0.125, 0.375, 0.625, 1);
            cairo_api.cairo_set_line_width(cr, 2);
            cairo_api.cairo_stroke(cr);
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    cairo_api.cairo_destroy(cr);
    cairo_api.cairo_surface_destroy(surface);
}

}  // namespace

BENCHMARK(context_shapes)->Apply([](auto* b) { with_median_and_tail(b); });
BENCHMARK(cairo_shapes_peer)->Apply([](auto* b) { with_median_and_tail(b); });
