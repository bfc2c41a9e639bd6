// The HTML engine's front end against its peers, on generated documents:
//   parse_and_style: parsing a 200 KB document with 1,000 style rules and
//     cascading them, against litehtml making its document from the same
//     text (parsing, its cascade and its fonts) through a container that
//     measures like the engine's fixed-advance test font.
//   parse: parsing 1 MB of subset HTML, against libxml2's htmlReadMemory.
// Every case reports the median and the 90th percentile of its repetitions.

#include <benchmark/benchmark.h>
#include <libxml/HTMLparser.h>

#include <random>
#include <string>

#include "bench/html/litehtml_containers.h"
#include "core/init_core.h"
#include "html/cascade.h"
#include "html/document.h"
#include "html/html_parser.h"
#include "html/specified_style.h"
#include "tests/html/fixed_advance_font.h"
#include "tests/support/log_lines.h"
#include "tests/support/median_and_tail.h"

namespace {

constexpr int repetitions = 15;

std::string const tags[] = {"div", "p", "span", "b", "i", "em", "code", "a"};

// A document of nested divs, paragraphs and inline runs with classes from
// a pool of `classes`, and a style element of `rules` rules over them.
std::string generated_document(size_t bytes, int rules, int classes) {
    std::mt19937 random(105);
    std::string text = "<html><head><style>";
    char const* const properties[] = {"color: #336699", "margin: 1px 2px", "padding-left: 4px",
                                      "font-weight: bold", "border: 1px solid red", "line-height: 1.4",
                                      "background-color: rgb(240, 240, 240)", "font-size: 1.1em"};
    for (int r = 0; r < rules; ++r) {
        int const c = int(random() % classes);
        switch (r % 4) {
            case 0: text += ".c" + std::to_string(c); break;
            case 1: text += "div .c" + std::to_string(c); break;
            case 2: text += tags[random() % 8] + ".c" + std::to_string(c); break;
            default: text += "#i" + std::to_string(c); break;
        }
        text += " { " + std::string(properties[random() % 8]) + "; " + properties[random() % 8] + " }\n";
    }
    text += "</style></head><body>";
    int id = 0;
    while (text.size() < bytes) {
        text += "<div class=\"c" + std::to_string(random() % classes) + "\"><p id=\"i" + std::to_string(id++ % classes) +
                "\">Some text &amp; more ";
        for (int k = 0; k < 4; ++k) {
            std::string const& tag = tags[2 + random() % 6];
            text += "<" + tag + " class=\"c" + std::to_string(random() % classes) + "\">word " + std::to_string(k) +
                    "</" + tag + "> and ";
        }
        text += "end.</p></div>\n";
    }
    text += "</body></html>";
    return text;
}

size_t count_elements(minihtml::element_node const& e) {
    size_t n = 1;
    for (auto const& child : e.children) {
        if (auto const* c = dynamic_cast<minihtml::element_node const*>(child.get())) n += count_elements(*c);
    }
    return n;
}

// The document is read to its end, so the timing covers all of it.
bool parses_whole(std::string const& text) {
    test_support::fixed_advance_fonts fonts;
    test_support::counting_images images;
    test_support::log_lines log;
    minihtml::document doc(&fonts, &images);
    minihtml::parse_html(substring(text), &doc);
    return log.containing("Parse Error").empty() && count_elements(*doc.root) > text.size() / 100;
}

std::string const& styled_text() {
    static std::string const text = generated_document(200 * 1024, 1000, 400);
    return text;
}

std::string const& large_text() {
    static std::string const text = generated_document(1024 * 1024, 20, 50);
    return text;
}

// Parses the text, and cascades its sheet when asked, once per iteration.
void time_engine(benchmark::State& state, std::string const& text, bool style) {
    init_core();
    if (!parses_whole(text)) state.SkipWithError("the generated document does not parse");
    test_support::fixed_advance_fonts fonts;
    test_support::counting_images images;
    for (auto _ : state) {
        minihtml::document doc(&fonts, &images);
        minihtml::parse_html(substring(text), &doc);
        if (style) doc.apply_styles(minihtml::user_agent_style_sheet, {}, minihtml::initial_root_style());
        benchmark::DoNotOptimize(doc.root.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}

void engine_parse_and_style(benchmark::State& state) { time_engine(state, styled_text(), true); }

void litehtml_create_document(benchmark::State& state) {
    std::string const& text = styled_text();
    bench_html::fixed_advance_container container;
    litehtml::context context;
    // The same user-agent sheet as the engine's.
    context.load_master_stylesheet(minihtml::user_agent_style_sheet);
    for (auto _ : state) {
        auto doc = litehtml::document::createFromUTF8(text.c_str(), &container, &context);
        benchmark::DoNotOptimize(doc.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}

void engine_parse(benchmark::State& state) { time_engine(state, large_text(), false); }

void libxml2_parse(benchmark::State& state) {
    std::string const& text = large_text();
    for (auto _ : state) {
        htmlDocPtr doc = htmlReadMemory(text.data(), int(text.size()), nullptr, "UTF-8",
                                        HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK(engine_parse_and_style)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, repetitions); });
BENCHMARK(litehtml_create_document)->Apply([](auto* b) {
    with_median_and_tail(b, benchmark::kMillisecond, repetitions);
});
BENCHMARK(engine_parse)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, repetitions); });
BENCHMARK(libxml2_parse)->Apply([](auto* b) { with_median_and_tail(b, benchmark::kMillisecond, repetitions); });
