// One 1920 × 1080 screen of highlighted C drawn by the token renderer into
// software pixels, in a text of 10,000 lines and in one of 1,000,000 (the
// walk visits only the blocks the screen meets, so the two should cost the
// same); PangoCairo drawing the same lines with the same colours and
// backgrounds as the peer; and 100 successive page steps through the long
// text, one draw each, through the software context and through the OpenGL
// context on Mesa's software GL (the GL tests' context, on Xvfb).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/render/pango_text_peer.h"
#include "core/init_core.h"
#include "render/font_entry.h"
#include "render/opengl/gl_render_context.h"
#include "render/opengl/gl_render_data.h"
#include "render/font_options.h"
#include "render/px_canvas.h"
#include "render/px_unicode_font.h"
#include "render/skia_render_context.h"
#include "render/texture_loader.h"
#include "tandril/text/renderer/text_token_renderer.h"
#include "tandril/text/syntax/selector_styler.h"
#include "tandril/text/syntax/styler.h"
#include "tandril/text/token/storage/token_storage.h"
#include "tests/render/opengl/gl_test_context.h"
#include "tests/support/median_and_tail.h"
#include "tests/support/pinned_fonts.h"

namespace {

constexpr int width = 1920, height = 1080;
constexpr float pixel_size = 14;

// Tokens of one line of C, cycling through a few shapes of statement.
struct c_text {
    ScopeNameTable scopes;
    std::vector<std::u32string> texts;
    std::vector<ScopeName const*> kinds;

    void add(std::u32string text, char const* scope) {
        texts.push_back(std::move(text));
        kinds.push_back(scopes.intern(substring(scope)));
    }

    explicit c_text(int lines) {
        for (int i = 0; i < lines; ++i) {
            switch (i % 4) {
            case 0:
                add(U"static", "source.c storage.modifier.c");
                add(U" ", "source.c");
                add(U"int", "source.c storage.type.c");
                add(U" ", "source.c");
                add(U"counter_" + std::u32string(1, U'a' + i % 26), "source.c variable.other.c");
                add(U" = ", "source.c keyword.operator.c");
                add(U"42", "source.c constant.numeric.c");
                add(U";", "source.c punctuation.terminator.c");
                break;
            case 1:
                add(U"\t", "source.c");
                add(U"if", "source.c keyword.control.c");
                add(U" (", "source.c punctuation.section.c");
                add(U"value", "source.c variable.other.c");
                add(U" > ", "source.c keyword.operator.c");
                add(U"limit", "source.c variable.other.c");
                add(U") {", "source.c punctuation.section.c");
                break;
            case 2:
                add(U"\t\t", "source.c");
                add(U"printf", "source.c support.function.c");
                add(U"(", "source.c punctuation.section.c");
                add(U"\"value %d out of range\\n\"", "source.c string.quoted.double.c");
                add(U", value);", "source.c punctuation.section.c");
                add(U" ", "source.c");
                add(U"// report it", "source.c comment.line.double-slash.c");
                break;
            default:
                add(U"\t}", "source.c punctuation.section.c");
                break;
            }
            add(U"\n", "source.c");
        }
    }
};

SP<Styler> c_styler() {
    SP<SelectorStyler> rules(new SelectorStyler);
    rules->default_rule.foreground = color::from_rgba32(0xff202020);
    auto rule = [&](char const* selector, uint32_t fg, uint32_t bg = 0) {
        RuleStyle r;
        r.foreground = color::from_rgba32(fg);
        if (bg) r.background = color::from_rgba32(bg);
        rules->add_rule(substring(selector), r);
    };
    rule("storage", 0xff8a2be2);
    rule("keyword", 0xff1e90ff);
    rule("constant.numeric", 0xffff8c00);
    rule("string", 0xff228b22, 0xfff0fff0);
    rule("comment", 0xff808080);
    rule("support.function", 0xffb8860b);
    return SP<Styler>(new Styler(rules));
}

struct screen {
    explicit screen(int lines) : text(lines), style(nullptr) {
        storage = std::make_unique<TokenStorage>(SP<SyntaxHandle>(new SyntaxHandle("Packages/C/C.corvane-syntax", "C")));
        std::vector<LexedToken> tokens(text.texts.size());
        for (size_t i = 0; i < tokens.size(); ++i) {
            tokens[i].characters = u32substring(text.texts[i]);
            tokens[i].scope = text.kinds[i];
        }
        storage->add_tokens(storage->blocks().first, 0, tokens.data(), tokens.size());
        font = std::make_unique<px_unicode_font>(get_font("DejaVu Sans Mono", font_style::gray_antialias, pixel_size, 1.0), 0);
        style.fonts.regular = style.base_font = font.get();
        style.tab_width = 4 * font->cached_char_width(U' ');
        style.word_wrap = false;
        style.rulers = {Ruler{80 * font->em_width(), 1, RulerStyle::solid}};
        renderer = SP<text_token_renderer>(new text_token_renderer(*storage, style, nullptr, width, 0));
        pixels.assign(static_cast<size_t>(width) * height, 0xffffffffu);
        context = std::make_unique<skia_render_context>(nullptr, pixel_buffer{pixels.data(), width, height, width},
                                                        int_rect{{0, 0}, {width, height}}, 0, 1);
        line_height = font->size;
    }

    // Draws the screen whose top is at `top` into the software pixels.
    void draw(double top) { draw_into(*context, top); }

    // Draws the screen whose top is at `top`, as the view translates it.
    void draw_into(px_render_context& target, double top) {
        px_canvas on(&target);
        token_draw_request request;
        request.canvas = &on;
        request.style = &style;
        request.styler = styler.get();
        request.flags = token_draw_flags::focused;
        request.area = {0, top, width, top + height};
        request.selection = {SelectionRegion(0, 0)};
        target.save(false);
        target.translate(0, -top);
        renderer->draw(request);
        target.restore();
    }

    double middle() const { return std::floor(storage->row_of(storage->size()) / 2.0) * line_height; }

    c_text text;
    SP<Styler> styler = c_styler();
    std::unique_ptr<TokenStorage> storage;
    std::unique_ptr<px_unicode_font> font;
    ViewStyle style;
    SP<text_token_renderer> renderer;
    std::vector<uint32_t> pixels;
    std::unique_ptr<skia_render_context> context;
    double line_height;
};

screen& shared_screen(int lines) {
    static std::unique_ptr<screen> short_text, long_text;
    std::unique_ptr<screen>& s = lines > 10000 ? long_text : short_text;
    if (!s) s = std::make_unique<screen>(lines);
    return *s;
}

void draw_one_screen(benchmark::State& state) {
    if (!pinned_fonts::setup_failure().empty()) return state.SkipWithError(pinned_fonts::setup_failure().c_str());
    screen& s = shared_screen(static_cast<int>(state.range(0)));
    double const top = s.middle();
    std::fill(s.pixels.begin(), s.pixels.end(), 0xffffffffu);
    s.draw(top);  // warm the caches
    // What was drawn, so that a screen left blank shows.
    state.counters["inked_pixels"] =
        static_cast<double>(std::count_if(s.pixels.begin(), s.pixels.end(), [](uint32_t p) { return p != 0xffffffffu; }));
    for (auto _ : state) {
        s.draw(top);
        benchmark::DoNotOptimize(s.pixels.data());
    }
}

// The same screen PangoCairo draws: each line laid out once with the
// tokens' colours and backgrounds as attributes (tabs as four spaces).
void draw_one_screen_pango_cairo_peer(benchmark::State& state) {
    if (!pinned_fonts::setup_failure().empty()) return state.SkipWithError(pinned_fonts::setup_failure().c_str());
    screen& s = shared_screen(10000);
    int const rows = static_cast<int>(std::ceil(height / s.line_height));
    int64_t const first = static_cast<int64_t>(s.middle() / s.line_height);
    struct span {
        int line, start, end;
        uint32_t foreground, background;
    };
    std::vector<std::string> lines(1);
    std::vector<span> spans;
    int64_t row = 0;
    for (size_t i = 0; i < s.text.texts.size() && row < first + rows; ++i) {
        std::u32string const& token = s.text.texts[i];
        if (token == U"\n") {
            if (row++ >= first) lines.emplace_back();
            continue;
        }
        if (row < first) continue;
        std::string& line = lines.back();
        int const start = static_cast<int>(line.size());
        for (char32_t c : token) line += c == U'\t' ? std::string(4, ' ') : std::string(1, static_cast<char>(c));
        Style const* style = s.styler->style_for_scope(s.text.kinds[i]);
        spans.push_back({static_cast<int>(lines.size()) - 1, start, static_cast<int>(line.size()),
                         style->foreground.to_rgba32(), style->background.to_rgba32()});
    }
    std::vector<char const*> pointers;
    for (std::string const& l : lines) pointers.push_back(l.c_str());
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xffffffffu);
    pango_text_peer* peer = pango_text_peer_new("DejaVu Sans Mono", static_cast<int>(pixel_size * 0.75 * 1024));
    pango_text_peer_set_lines(peer, pointers.data(), static_cast<int>(pointers.size()));
    for (span const& sp : spans) pango_text_peer_colour(peer, sp.line, sp.start, sp.end, sp.foreground, sp.background);
    int const line_height = static_cast<int>(s.line_height);
    pango_text_peer_draw(peer, pixels.data(), width, height, line_height);
    for (auto _ : state) {
        pango_text_peer_draw(peer, pixels.data(), width, height, line_height);
        benchmark::DoNotOptimize(pixels.data());
    }
    pango_text_peer_free(peer);
}

// 100 page steps from the middle of the long text, each timed alone: the
// median and 95th percentile of single page draws. `draw_page` draws the
// screen with the given top and waits until it is drawn.
template <typename draw_page>
void time_page_steps(benchmark::State& state, screen& s, draw_page const& draw) {
    double const page = std::floor(height / s.line_height) * s.line_height;
    std::vector<double> times;
    for (auto _ : state) {
        times.clear();
        for (int step = 0; step < 100; ++step) {
            auto const start = std::chrono::steady_clock::now();
            draw(s.middle() + page * step);
            times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::sort(times.begin(), times.end());
    state.counters["median_us"] = times[times.size() / 2];
    state.counters["p95_us"] = times[times.size() * 95 / 100];
}

void page_steps_software(benchmark::State& state) {
    if (!pinned_fonts::setup_failure().empty()) return state.SkipWithError(pinned_fonts::setup_failure().c_str());
    screen& s = shared_screen(1000000);
    time_page_steps(state, s, [&](double top) {
        s.draw(top);
        benchmark::DoNotOptimize(s.pixels.data());
    });
}

// The same steps through the OpenGL context into a 1920 x 1080 target; a
// pixel read back waits for each frame.
void page_steps_opengl(benchmark::State& state) {
    if (!pinned_fonts::setup_failure().empty()) return state.SkipWithError(pinned_fonts::setup_failure().c_str());
    test_support::gl_test_context gl;
    if (!gl.error().empty()) return state.SkipWithError(("no GL: " + gl.error()).c_str());
    texture_loader textures;
    auto loader = std::make_shared<gl_render_data_loader>(&textures);
    gl_render_data data(loader);
    std::string error;
    if (!data.initialize(&error)) return state.SkipWithError(error.c_str());
    test_support::gl_test_target target(width, height);
    screen& s = shared_screen(1000000);
    auto draw = [&](double top) {
        {
            gl_render_context c(data, {0, 0}, {width, height}, 0, width, height, 1);
            s.draw_into(c, top);
        }
        benchmark::DoNotOptimize(target.read_pixel(0, 0));
    };
    // The glyph textures are filled once, as a window's are.
    draw(s.middle());
    // What was drawn, so that a screen left blank shows: the pixels unlike
    // the bottom-right one, which no line reaches. Each GL frame starts
    // cleared to transparent, so faint glyph edges count here that white
    // hides in the software count.
    std::vector<uint32_t> const shown = target.read();
    state.counters["inked_pixels"] = static_cast<double>(
        std::count_if(shown.begin(), shown.end(), [&](uint32_t p) { return p != shown.back(); }));
    time_page_steps(state, s, draw);
}

}  // namespace

BENCHMARK(draw_one_screen)->Arg(10000)->Arg(1000000)->Apply([](auto* b) {
    with_median_and_tail(b, benchmark::kMicrosecond, 15);
});
BENCHMARK(draw_one_screen_pango_cairo_peer)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, 15); });
BENCHMARK(page_steps_software)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(page_steps_opengl)->Iterations(1)->Unit(benchmark::kMillisecond);
