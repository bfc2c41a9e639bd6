// One editor-like frame, 80 x 60 glyphs and 2,000 rectangles on 800 x 640
// pixels, painted through the GL context (Mesa's software GL, waited for by
// reading one pixel back) and through the software context.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "tests/support/median_and_tail.h"
#include "render/font_entry.h"
#include "render/font_options.h"
#include "render/glyph_run.h"
#include "render/opengl/gl_render_context.h"
#include "render/opengl/gl_render_data.h"
#include "render/skia_render_context.h"
#include "render/texture_loader.h"
#include "tests/render/opengl/gl_test_context.h"
#include "tests/support/pinned_fonts.h"

namespace {

// One prepared frame is painted by two renderers through the px_render_context interface, so both
// benchmarks issue identical drawing calls. The text is shaped once, when the_frame first runs,
// and later paints only read the stored runs. Each iteration builds a new render context over
// longer-lived resources, the GL data and target on one side and the pixel vector on the other, so
// context set-up and teardown count towards the time. If the fonts cannot be set up, the frame's
// font stays null and both benchmarks skip.
int const width = 800, height = 640;

// Runs from shape_text are released with free, so unique_ptr's default delete would not match.
struct run_deleter {
    void operator()(glyph_run* run) const { std::free(run); }
};

struct frame {
    font_entry* font = nullptr;
    std::vector<std::unique_ptr<glyph_run, run_deleter>> lines;

    frame() {
        if (!pinned_fonts::setup_failure().empty()) return;
        font = get_font("DejaVu Sans Mono", 0, 9, 1.0);
        for (int row = 0; row < 60; ++row) {
            std::string text;
            // The remainder is 0 to 89, so characters run from '!' (33) to 'z' (122) and a space
            // never occurs. Row 1, column 2 gives 33 + 33 = 66, 'B'.
            for (int column = 0; column < 80; ++column) text += char('!' + (row * 7 + column * 13) % 90);
            lines.emplace_back(font->shape_text(text.data(), text.data() + text.size()));
        }
    }

    void paint(px_render_context& c) const {
        c.fill_rect(rect_style(0xff202020u), {0, 0, width, height});
        c.begin_rect_batch();
        for (int i = 0; i < 2000; ++i) {
            // The moduli leave room for the 18 x 8 size: the largest x is 779, ending at 797 of
            // 800, and the largest y is 629, ending at 637 of 640.
            double const x = (i * 37) % (width - 20), y = (i * 53) % (height - 10);
            // The shift binds tighter than the or, so the hash fills the low 24 bits and alpha
            // stays opaque; i = 1 gives 0xff9e3779.
            c.fill_rect(rect_style(0xff000000u | uint32_t(i * 2654435761u) >> 8), {x, y, x + 18, y + 8});
        }
        c.end_rect_batch();
        c.begin_glyph_batch();
        for (size_t row = 0; row < lines.size(); ++row)
            c.draw_glyphs(font, 0xffe0e0e0u, lines[row].get(), 0, 4, 2 + 10.5 * double(row));
        c.end_glyph_batch();
    }
};

frame const& the_frame() {
    static frame const f;
    return f;
}

void gl_context(benchmark::State& state) {
    frame const& f = the_frame();
    // Declared ahead of the GL data, so it is destroyed after it.
    test_support::gl_test_context context;
    if (!f.font || !context.error().empty()) {
        state.SkipWithError("no fonts or no GL");
        return;
    }
    texture_loader textures;
    auto loader = std::make_shared<gl_render_data_loader>(&textures);
    gl_render_data data(loader);
    std::string error;
    if (!data.initialize(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    test_support::gl_test_target target(width, height);
    for (auto _ : state) {
        {
            // The inner block destroys the render context before the pixel is read, which keeps
            // its teardown within the frame.
            gl_render_context c(data, {0, 0}, {width, height}, 0, width, height, 1);
            f.paint(c);
        }
        benchmark::DoNotOptimize(target.read_pixel(0, 0));
    }
}

void software_context(benchmark::State& state) {
    frame const& f = the_frame();
    if (!f.font) {
        state.SkipWithError("no fonts");
        return;
    }
    texture_loader textures;
    std::vector<uint32_t> pixels(size_t(width) * height);
    pixel_buffer buffer{pixels.data(), width, height, width};
    for (auto _ : state) {
        skia_render_context c(&textures, buffer, {{0, 0}, {width, height}}, 0, 1);
        f.paint(c);
        benchmark::DoNotOptimize(pixels.data());
    }
}

}  // namespace

BENCHMARK(gl_context)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
BENCHMARK(software_context)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
