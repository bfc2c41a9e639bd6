// Tag matching with the caret in the middle of 15 MB of generated minified
// markup (lines of about 2000 characters, as minifiers that keep line
// breaks leave them), against the bare token-run search walking the same
// 40,000 characters with a selector that matches nothing. The text is
// lexed before timing. A caret between top-level elements, whose search
// fails at the limit, shows the bounded worst case. Every call is timed on
// its own: median and 90th percentile.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>

#include "bench/tandril/text/lexer/timed_runs.h"
#include "core/string_table.h"
#include "tandril/text/lexer/compiled_selector.h"
#include "tandril/text/token/storage/tag_search.h"
#include "tandril/text/view/expand_to_tag.h"
#include "tests/tandril/text/view/tag_fixture.h"

namespace {

constexpr int64_t markup_size = 15 * 1000 * 1000;
constexpr int64_t limit = 40000;

// Nested elements with attributes, void and self-closing tags and words,
// no white space between tags.
class markup_writer {
public:
    std::u32string text;

    // Top-level elements inside one body element, with a word between
    // them; `gap` is the end of the first such word past the middle.
    int64_t gap = -1;

    void write(int64_t size) {
        put(U"<body>");
        while (static_cast<int64_t>(text.size()) < size) {
            element(0);
            put(U"between");
            if (gap < 0 && static_cast<int64_t>(text.size()) > size / 2) gap = static_cast<int64_t>(text.size());
        }
        put(U"</body>");
    }

private:
    void put(std::u32string const& s) {
        text += s;
        line += static_cast<int64_t>(s.size());
    }
    void maybe_break() {
        if (line < 2000) return;
        text += U'\n';
        line = 0;
    }
    std::u32string number(int bound) {
        std::string const digits = std::to_string(random() % bound);
        return std::u32string(digits.begin(), digits.end());
    }
    void element(int depth) {
        static char32_t const* const names[] = {U"div", U"p", U"span", U"a", U"ul", U"li", U"section", U"b"};
        std::u32string const name = names[random() % 8];
        put(U"<" + name + U" class=\"c" + number(50) + U"\"" + (random() % 3 == 0 ? U" id=\"i" + number(1000) + U"\"" : U"") +
            U">");
        int const children = depth < 6 ? static_cast<int>(random() % 5) : 0;
        for (int i = 0; i < children; ++i) {
            switch (random() % 4) {
            case 0: put(U"<br>"); break;
            case 1: put(U"<img src=\"p" + number(100) + U".png\"/>"); break;
            default: element(depth + 1); break;
            }
            put(U"word" + number(20) + U" text");
        }
        put(U"</" + name + U">");
        maybe_break();
    }

    std::mt19937 random{31};
    int64_t line = 0;
};

struct markup_document {
    tag_testing::tag_view document{U""};
    int64_t middle = 0;
    int64_t between = 0;
    string_table atoms;
    CompiledSelector nothing = compile_selector("punctuation.definition.nothing.tagdemo", &atoms);

    markup_document() {
        markup_writer writer;
        writer.write(markup_size);
        document.buffer->insert(0, u32substring(writer.text), true, false);
        between = writer.gap;
        document.buffer->storage().lex_up_to(document.buffer->size());
        // In the words of an element's contents.
        middle = document.buffer->size() / 2;
        while (document.buffer->char_at(middle) != U'w') ++middle;
        ++middle;
    }
};

markup_document& markup() {
    static markup_document document;
    return document;
}

void match_tag_middle(benchmark::State& state) {
    markup_document& m = markup();
    time_each_iteration(state, [&m] {
        tag_info opening;
        tag_info closing;
        if (!m.document.buffer->match_tag(m.middle, limit, &opening, &closing, false)) std::abort();
        benchmark::DoNotOptimize(closing);
    });
}

// Between top-level elements the nearest unmatched opening tag is the body's,
// megabytes away: the backward walk gives up at the limit.
void match_tag_no_pair_within_limit(benchmark::State& state) {
    markup_document& m = markup();
    time_each_iteration(state, [&m] {
        tag_info opening;
        tag_info closing;
        if (m.document.buffer->match_tag(m.between, limit, &opening, &closing, false)) std::abort();
        benchmark::DoNotOptimize(closing);
    });
}

void expand_to_tag_middle(benchmark::State& state) {
    markup_document& m = markup();
    time_each_iteration(state, [&m] {
        SelectionRegion const grown = expand_to_tag(*m.document.buffer, SelectionRegion(m.middle, m.middle));
        if (grown.empty()) std::abort();
        benchmark::DoNotOptimize(grown);
    });
}

void bare_run_search(benchmark::State& state) {
    markup_document& m = markup();
    time_each_iteration(state, [&m] {
        int64_t const found = m.document.buffer->storage().find_token_by_selector(m.middle, m.nothing, true, limit);
        if (found != -1) std::abort();
        benchmark::DoNotOptimize(found);
    });
}

BENCHMARK(match_tag_middle)->Name("tags_in_15MB/match_tag")->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(match_tag_no_pair_within_limit)->Name("tags_in_15MB/match_tag_no_pair_within_limit")->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(expand_to_tag_middle)->Name("tags_in_15MB/expand_to_tag")->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(bare_run_search)->Name("tags_in_15MB/bare_run_search_40000")->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace
