// One-line HTML snippets measured and drawn by the HTML line label through
// the software context, against Pango setting the same snippets as markup
// (pango_layout_set_markup) and PangoCairo showing them. 1,000 snippets of
// bold, italic, underlined and monospace runs with references, DejaVu Sans
// at 11 px, each set, measured and drawn once an iteration: the same
// snippets every iteration, and, for text shaped the first time, new ones.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "bench/render/pango_markup_peer.h"
#include "html/control/html_line_label.h"
#include "tests/support/median_and_tail.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/toolkit/core_ready.h"
#include "tests/support/toolkit/pixel_surface.h"
#include "tests/support/toolkit/test_theme.h"

namespace {

constexpr int repetitions = 15;
constexpr int snippet_count = 1000;
constexpr float pixel_size = 11;
constexpr int surface_width = 800, surface_height = 24;

// Markup both sides read alike: b, i, u and tt elements, &amp; and &lt;.
// With `fresh` every word carries letters counting the words made so far,
// so no word repeats while the benchmark runs: only the runs of blanks,
// "&" and "<" between two styled words come again.
std::vector<std::string> make_snippets(std::mt19937& random, bool fresh) {
    static long words_made = 0;
    char const* const words[] = {"value", "index", "buffer", "returns", "the", "count", "of", "lines"};
    char const* const tags[] = {"b", "i", "u", "tt"};
    std::vector<std::string> out;
    for (int i = 0; i < snippet_count; ++i) {
        std::string s;
        int const pieces = 3 + int(random() % 4);
        for (int p = 0; p < pieces; ++p) {
            std::string word = words[random() % 8];
            if (fresh)
                for (long n = words_made++; n > 0; n /= 26) word += char('a' + n % 26);
            if (random() % 2) {
                std::string const tag = tags[random() % 4];
                s += "<" + tag + ">" + word + "</" + tag + ">";
            } else {
                s += word;
            }
            s += random() % 5 == 0 ? " &amp; " : random() % 7 == 0 ? " &lt; " : " ";
        }
        out.push_back(s + std::to_string(i));
    }
    return out;
}

std::vector<std::string> const& snippets() {
    static std::vector<std::string> const made = [] {
        std::mt19937 random(109);
        return make_snippets(random, false);
    }();
    return made;
}

// The snippets of one iteration: the same ones, or new ones made outside
// the timing.
class snippet_source {
public:
    explicit snippet_source(bool fresh) : fresh(fresh) {}
    std::vector<std::string> const& next(benchmark::State& state) {
        if (!fresh) return snippets();
        state.PauseTiming();
        made = make_snippets(random, true);
        state.ResumeTiming();
        return made;
    }

private:
    bool fresh;
    std::mt19937 random{110};
    std::vector<std::string> made;
};

void line_label(benchmark::State& state, bool fresh) {
    if (!pinned_fonts::setup_failure().empty()) return state.SkipWithError(pinned_fonts::setup_failure().c_str());
    SP<test_theme> theme(new test_theme);
    SP<html_line_label> label(new html_line_label);
    label->set_theme(theme.get());
    label->set_font_face("DejaVu Sans");
    label->set_font_size({pixel_size, font_size_t::px});
    label->set_font("DejaVu Sans Mono", pixel_size, 0);
    pixel_surface surface(surface_width, surface_height);
    snippet_source source(fresh);
    double widths = 0;
    for (auto _ : state) {
        widths = 0;
        for (std::string const& text : source.next(state)) {
            label->set_html(text);
            vec2 const size = label->size_constraints(surface_width, surface_height).preferred;
            label->set_frame({0, 0, size.x, size.y});
            label->draw(surface.context(), label->bounds());
            widths += size.x;
        }
        benchmark::DoNotOptimize(widths);
    }
    state.counters["width"] = widths;
    state.SetItemsProcessed(int64_t(state.iterations()) * snippet_count);
}

void pango_markup(benchmark::State& state, bool fresh) {
    if (!pinned_fonts::setup_failure().empty()) return state.SkipWithError(pinned_fonts::setup_failure().c_str());
    std::vector<uint32_t> pixels(size_t(surface_width) * surface_height, 0);
    // Pixels to points at 96 dpi, in Pango units.
    pango_markup_peer* peer = pango_markup_peer_new("DejaVu Sans", int(pixel_size * 0.75 * 1024), pixels.data(),
                                                    surface_width, surface_height);
    snippet_source source(fresh);
    std::vector<char const*> texts;
    long widths = 0;
    for (auto _ : state) {
        std::vector<std::string> const& made = source.next(state);
        texts.clear();
        for (std::string const& s : made) texts.push_back(s.c_str());
        widths = pango_markup_peer_measure_and_draw(peer, texts.data(), int(texts.size()));
        benchmark::DoNotOptimize(widths);
    }
    pango_markup_peer_free(peer);
    state.counters["width"] = double(widths);
    state.SetItemsProcessed(int64_t(state.iterations()) * snippet_count);
}

}  // namespace

BENCHMARK_CAPTURE(line_label, same_snippets, false)->Apply([](auto* b) {
    with_median_and_tail(b, benchmark::kMillisecond, repetitions);
});
BENCHMARK_CAPTURE(pango_markup, same_snippets, false)->Apply([](auto* b) {
    with_median_and_tail(b, benchmark::kMillisecond, repetitions);
});
BENCHMARK_CAPTURE(line_label, new_snippets, true)->Apply([](auto* b) {
    with_median_and_tail(b, benchmark::kMillisecond, repetitions);
});
BENCHMARK_CAPTURE(pango_markup, new_snippets, true)->Apply([](auto* b) {
    with_median_and_tail(b, benchmark::kMillisecond, repetitions);
});
