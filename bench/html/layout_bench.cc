// Laying out and drawing documents, against litehtml measuring through the
// same platform faces (DejaVu, pinned) and drawing through the same
// software render context (bench/html/litehtml_containers.h):
//   layout_popup, layout_sheet: a 2 KB popup document and a 100 KB sheet
//     laid out at 600 px, against litehtml's render(600); both parsed and
//     styled once, before the timing.
//   draw_sheet: the visible 1280 x 800 of the sheet laid out at 1280 px,
//     painted onto ARGB pixels, against litehtml's draw with that clip.
// Every case reports the median and the 90th percentile of its repetitions.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/html/litehtml_containers.h"
#include "html/cascade.h"
#include "html/document.h"
#include "html/html_parser.h"
#include "html/layout.h"
#include "html/paint_layout.h"
#include "html/specified_style.h"
#include "render/skia_render_context.h"
#include "tests/html/fixed_advance_font.h"
#include "tests/support/median_and_tail.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/toolkit/core_ready.h"

namespace {

// Each BENCHMARK line at the end passes this one count, so the medians and percentiles of both
// engines rest on equally many samples.
constexpr int repetitions = 15;
// The draw cases use this one size for the surface, the visible area or clip, and the layout
// width, and these have to agree. The layout cases lay out at 600 px instead, and there only the
// height is used, as the peer container's page height.
constexpr int view_width = 1280, view_height = 800;

// Paragraphs with inline runs, lists, preformatted blocks and boxes with
// borders, padding and backgrounds, in the subset both engines read.
std::string generated_document(size_t bytes) {
    // The fixed seed, with plain remainders instead of library distributions, gives the same text
    // on every run and with every standard library, so timings of separate runs compare.
    std::mt19937 random(107);
    char const* const words[] = {"the", "buffer", "returns", "a", "value", "of", "lines", "index", "when", "found"};
    // Takes the generator by reference, so each sentence continues its sequence instead of
    // repeating the last one. A word costs two draws, one for the word and one for its style: 3 of
    // the 8 outcomes wrap it in an element and the other 5 leave it plain.
    auto sentence = [&](int count) {
        std::string s;
        for (int i = 0; i < count; ++i) {
            std::string const w = words[random() % 10];
            switch (random() % 8) {
                case 0: s += "<b>" + w + "</b>"; break;
                case 1: s += "<i>" + w + "</i>"; break;
                case 2: s += "<code>" + w + "</code>"; break;
                default: s += w;
            }
            s += ' ';
        }
        return s;
    };
    std::string text =
        "<html><head><style>body { font-family: sans-serif; font-size: 13px; margin: 8px }"
        " .box { border: 1px solid #8090a0; padding: 4px 6px; background-color: #f4f6f8; margin: 6px 0 }"
        " pre { font-family: monospace; background-color: #eeeeee; padding: 4px }"
        " .note { color: #603010; padding-left: 12px }</style></head><body>";
    // The size is tested only between blocks and counts the style sheet too. A text of 2,047 bytes
    // with a target of 2,048 still gets one whole block more, so the result runs past `bytes` by
    // part of a block and the closing tags.
    while (text.size() < bytes) {
        switch (random() % 4) {
            // Between 20 and 59 words, enough for paragraphs to differ in their number of lines.
            case 0: text += "<p>" + sentence(20 + int(random() % 40)) + "</p>"; break;
            case 1:
                text += "<ul>";
                for (int i = 0; i < 3; ++i) text += "<li>" + sentence(6) + "</li>";
                text += "</ul>";
                break;
            case 2: text += "<pre>int count = lines(buffer);\nreturn count + 1;</pre>"; break;
            default: text += "<div class=\"box\"><div class=\"note\">" + sentence(12) + "</div></div>";
        }
    }
    return text + "</body></html>";
}

std::string const& popup_text() {
    // Made once, on the first call. The callers ask for it as an argument or while setting up, so
    // making it stays outside the timed loops, and both engines read the very same string.
    static std::string const text = generated_document(2 * 1024);
    return text;
}

std::string const& sheet_text() {
    static std::string const text = generated_document(100 * 1024);
    return text;
}

// The engine's parsed and styled document over the platform faces.
struct engine_document {
    // The members below are made before this body runs. Parsing has to come first, as the cascade
    // works on the elements it put into `doc`.
    explicit engine_document(std::string const& text) {
        minihtml::parse_html(substring(text), &doc);
        doc.apply_styles(minihtml::user_agent_style_sheet, {}, minihtml::initial_root_style());
    }
    // `fonts` and `images` stand before `doc` because it is given their addresses: they are
    // constructed first and destroyed after it.
    minihtml::px_font_factory fonts;
    test_support::counting_images images;
    minihtml::document doc{&fonts, &images};
};

struct peer_document {
    peer_document(std::string const& text, int width) : container(width, view_height) {
        // litehtml applies the master sheet while it creates a document, so a sheet loaded after
        // the next line would not style this one.
        context.load_master_stylesheet(minihtml::user_agent_style_sheet);
        doc = litehtml::document::createFromUTF8(text.c_str(), &container, &context);
    }
    // The order matters at destruction: `doc` goes first, and litehtml then hands its fonts back
    // to the container, which must still exist.
    bench_html::px_font_container container;
    litehtml::context context;
    litehtml::document::ptr doc;
};

// Times the layout alone, including freeing each result, since `laid` dies at the end of every
// iteration.
void engine_layout(benchmark::State& state, std::string const& text) {
    if (!pinned_fonts::setup_failure().empty()) return state.SkipWithError(pinned_fonts::setup_failure().c_str());
    engine_document d(text);
    for (auto _ : state) {
        minihtml::html_layout const laid = minihtml::layout(d.doc, 600);
        benchmark::DoNotOptimize(laid.lines.data());
    }
    // One more layout after the timing, as the timed ones are gone by now. The counter lets the
    // height be compared with the peer's, to see that both did similar work.
    state.counters["height"] = minihtml::layout(d.doc, 600).height;
}

void peer_layout(benchmark::State& state, std::string const& text) {
    if (!pinned_fonts::setup_failure().empty()) return state.SkipWithError(pinned_fonts::setup_failure().c_str());
    peer_document d(text, 600);
    // Renders one document again and again. It keeps its last layout, so the height below needs no
    // further render.
    for (auto _ : state) benchmark::DoNotOptimize(d.doc->render(600));
    state.counters["height"] = d.doc->height();
}

void layout_popup(benchmark::State& state) { engine_layout(state, popup_text()); }
void litehtml_render_popup(benchmark::State& state) { peer_layout(state, popup_text()); }
void layout_sheet(benchmark::State& state) { engine_layout(state, sheet_text()); }
void litehtml_render_sheet(benchmark::State& state) { peer_layout(state, sheet_text()); }

struct view_pixels {
    // Has to stay above `context`, whose initialiser takes the address of these pixels. Resizing
    // the vector later would leave that address dangling. All bits set is opaque white whichever
    // order the colour channels have.
    std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(view_width) * view_height, 0xffffffffu);
    skia_render_context context{nullptr, {pixels.data(), view_width, view_height, view_width},
                                {{0, 0}, {view_width, view_height}}, 0, 1};
};

// Parsing, styling and layout happen once, before the loop, so only painting is timed. The pixels
// are not cleared between iterations: each one paints over the last, as in the peer's case.
void draw_sheet(benchmark::State& state) {
    if (!pinned_fonts::setup_failure().empty()) return state.SkipWithError(pinned_fonts::setup_failure().c_str());
    engine_document d(sheet_text());
    minihtml::html_layout const laid = minihtml::layout(d.doc, view_width);
    view_pixels view;
    minihtml::layout_paint paint;
    paint.context = &view.context;
    // Starting at 0, 0, this shows the top of the sheet; what lies below 800 px is outside the
    // visible area.
    paint.visible = {0, 0, view_width, view_height};
    paint.control_area = paint.visible;
    for (auto _ : state) {
        minihtml::paint_layout(laid, paint);
        benchmark::DoNotOptimize(view.pixels.data());
    }
}

void litehtml_draw_sheet(benchmark::State& state) {
    if (!pinned_fonts::setup_failure().empty()) return state.SkipWithError(pinned_fonts::setup_failure().c_str());
    peer_document d(sheet_text(), view_width);
    // litehtml draws from the positions its last render worked out, so one render must come before
    // the first draw.
    d.doc->render(view_width);
    view_pixels view;
    litehtml::position const clip(0, 0, view_width, view_height);
    for (auto _ : state) {
        // The container turns this integer back into a `px_render_context*`, so it must be made
        // from exactly that pointer type. Without the static_cast the address of the derived
        // object would go in, which may differ from that of its base.
        d.doc->draw(litehtml::uint_ptr(static_cast<px_render_context*>(&view.context)), 0, 0, &clip);
        benchmark::DoNotOptimize(view.pixels.data());
    }
}

}  // namespace

// The popup cases report microseconds and the sheet cases milliseconds, as the sheet's text is
// about 50 times longer. Each engine case is followed by its peer, which keeps the two rows
// together in the results.
BENCHMARK(layout_popup)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMicrosecond, repetitions); });
BENCHMARK(litehtml_render_popup)->Apply([](auto* b) {
    with_median_and_tail(b, benchmark::kMicrosecond, repetitions);
});
BENCHMARK(layout_sheet)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, repetitions); });
BENCHMARK(litehtml_render_sheet)->Apply([](auto* b) {
    with_median_and_tail(b, benchmark::kMillisecond, repetitions);
});
BENCHMARK(draw_sheet)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, repetitions); });
BENCHMARK(litehtml_draw_sheet)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, repetitions); });
