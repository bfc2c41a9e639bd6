// A 1 MB C-like text, lexed and coloured by a scheme of five rules, exported
// whole as styled HTML; the peer is Pygments' HtmlFormatter formatting the
// same text's tokens, lexed beforehand by its C lexer and timed inside
// Python, so both sides measure the writing of the HTML alone.

#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "tandril/text/renderer/styled_text_as_html.h"
#include "tandril/text/syntax/styler.h"
#include "tandril/text/view/copy_as_html.h"
#include "tests/support/median_and_tail.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/view/paragraph_view.h"

namespace {

// Times the writing of styled HTML in this process and sets beside it times taken inside a Python
// process for the same text. c_like_text feeds both sides. export_fixture holds the text, a colour
// scheme and a selection over all of it, and runs one export before export_whole_text starts its
// clock. The peer formats nothing in its loop: it replays seconds that pygments_seconds collected
// beforehand, which is why both cases report manual time.
std::string c_like_text() {
    std::string const block =
        "/* A comment over\n   two lines & more < less */\n"
        "#define LIMIT 40\n"
        "int count_words(char const* text, int limit) {\n"
        "    int words = 0; // running count\n"
        "    for (int i = 0; text[i] && i < limit; ++i) {\n"
        "        if (text[i] == ' ') words += 1;\n"
        "    }\n"
        "    printf(\"%d words\\n\", words);\n"
        "\treturn words;\n"
        "}\n\n";
    // Whole blocks are appended, so the text ends with a complete block just past the limit: a
    // block is 294 bytes, and 3,402 of them make 1,000,188.
    std::string text;
    while (text.size() < 1000000) text += block;
    return text;
}

struct export_fixture {
    export_fixture() : view(c_like_text(), "Para", false) {
        Styler& scheme = *(view.view->color_scheme = SP<Styler>(new Styler));
        view.view->style.globals.foreground = color::from_rgba32(0xff202020);
        scheme.shared()->default_rule.foreground = color::from_rgba32(0xff202020);
        struct {
            char const* selector;
            uint32_t colour;
            uint8_t bold;
        } const rules[] = {{"comment", 0xff808080, 0},
                           {"string", 0xff008000, 0},
                           {"meta.preprocessor", 0xff800080, 1},
                           {"variable", 0xff000080, 0},
                           {"punctuation", 0xff404000, 0}};
        for (auto const& r : rules) {
            RuleStyle style;
            style.foreground = color::from_rgba32(r.colour);
            // One value fills both flags, so a rule with bold 0 leaves the font style unset and
            // brings only its colour.
            style.font_style_set = r.bold;
            style.bold = r.bold;
            scheme.shared()->add_rule(substring(r.selector), style);
        }
        scheme.clear();
        whole = SelectionSet(SelectionRegion(0, view.buffer->size()));
        // Lexing is not measured.
        string_buffer warm;
        styled_text_as_html(*view.view, whole, html_enclosing_tags, &warm);
    }
    paragraph_testing::paragraph_view view;
    SelectionSet whole;
};

void export_whole_text(benchmark::State& state) {
    // Built on the first call and kept, so later calls reuse the text and the view that has
    // already been exported once.
    static export_fixture fixture;
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        // A new buffer for each iteration puts the cost of filling it from empty inside the timed
        // span; it is destroyed after the clock is read.
        string_buffer out;
        substring const html = styled_text_as_html(*fixture.view.view, fixture.whole, html_enclosing_tags, &out);
        benchmark::DoNotOptimize(html.begin);
        std::chrono::duration<double> const took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
    }
}

// The formatter's seconds per run, measured in one Python process.
std::vector<double> pygments_seconds(int runs) {
    // Tokens and formatter are made once. Each run needs a new iterator, since a used one yields
    // nothing more, and its StringIO is made before the clock starts.
    std::string const script =
        "import sys, io, time\n"
        "from pygments.lexers import CLexer\n"
        "from pygments.formatters import HtmlFormatter\n"
        "text = sys.stdin.read()\n"
        "tokens = list(CLexer().get_tokens(text))\n"
        "formatter = HtmlFormatter(noclasses=True)\n"
        "for _ in range(int(sys.argv[1])):\n"
        "    out = io.StringIO()\n"
        "    start = time.perf_counter()\n"
        "    formatter.format(iter(tokens), out)\n"
        "    print(time.perf_counter() - start)\n";
    std::istringstream lines(
        test_support::run_command({"python3", "-c", script, std::to_string(runs)}, c_like_text()).out);
    std::vector<double> seconds;
    // Reading stops at the first word that is not a number. If Python prints no times the vector
    // stays empty, which the peer turns into a skip.
    for (double s; lines >> s;) seconds.push_back(s);
    return seconds;
}

void pygments_html_formatter_peer(benchmark::State& state) {
    static std::vector<double> const seconds = pygments_seconds(30);
    if (seconds.empty()) {
        state.SkipWithError("python3 with Pygments (python3-pygments) is not installed");
        return;
    }
    // Kept between calls, so each iteration reports the next measured run; with 30 samples the
    // 31st iteration starts again at the first.
    static std::size_t next = 0;
    for (auto _ : state) state.SetIterationTime(seconds[next++ % seconds.size()]);
}

}  // namespace

BENCHMARK(export_whole_text)->UseManualTime()->Iterations(1)->Apply([](auto* b) {
    with_median_and_tail(b, benchmark::kMillisecond, 15);
});
BENCHMARK(pygments_html_formatter_peer)->UseManualTime()->Iterations(1)->Apply([](auto* b) {
    with_median_and_tail(b, benchmark::kMillisecond, 15);
});
