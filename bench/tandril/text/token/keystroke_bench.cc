// One keystroke in a large document: a character typed inside a line at the
// start, middle and end, and at random rows, of generated 1 MB to 1 GB source
// files, lexed by the toy test lexer (comments and strings across lines), by
// the compiled pattern lexer running a small C-like grammar, and as plain
// text. The storage
// lexes the touched line at once and leaves the rest for later, so the time
// should not depend on where the line is or how large the text is.
//
// Iterations alternate between typing the character and erasing it again,
// so each one is a single keystroke and the text stays the same size. Each
// keystroke is timed on its own: the counters give the median and the 99th
// percentile, since a row far from the last edit pays for cold memory.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/init_core.h"
#include "core/utf_conversions.h"
#include "tandril/text/lexer/compile_syntax_patterns.h"
#include "tandril/text/token/storage/token_storage.h"
#include "tests/tandril/text/lexer/linked_grammar.h"
#include "tests/tandril/text/lexer/test_lexer.h"

namespace {

// Source-like text, with block comments spanning lines and strings, made
// piece by piece: each call gives the next piece of about 1 MB.
class text_generator {
public:
    std::u32string next_piece() {
        std::string text;
        while (text.size() < (1u << 20)) {
            std::string id = std::to_string(n++ % 1000);
            text += "/* Computes item " + id + "\n   for the table. */\n";
            text += "int compute_item_" + id + " ( context ctx , int count ) {\n";
            text += "    int total = 0 ;\n";
            text += "    total = lookup ( ctx , \"name_" + id + "\" , count ) ;\n";
            text += "    return total ;\n";
            text += "}\n";
        }
        return convert_utf8_to_utf32(substring(text));
    }

private:
    unsigned n = 0;
};

// The generator's language as grammar contexts: block comments and strings
// are contexts of their own, so that they run across lines.
void c_like_grammar(linked_grammar& g) {
    LinkedContext* main = g.add("main");
    LinkedContext* comment = g.add("comment", "comment.block");
    LinkedContext* quoted = g.add("quoted", "string.quoted.double");
    g.pattern(main, action_push, "/\\*", "punctuation.definition.comment.begin", {comment});
    g.pattern(main, action_push, "\"", "punctuation.definition.string.begin", {quoted});
    g.pattern(main, action_none, "\\b(?:int|return)\\b", "keyword.control");
    g.pattern(main, action_none, "\\b[0-9]+\\b", "constant.numeric");
    g.pattern(main, action_none, "[A-Za-z_][A-Za-z0-9_]*(?=\\s*\\()", "entity.name.function");
    g.pattern(main, action_none, "[A-Za-z_][A-Za-z0-9_]*", "variable.other");
    g.pattern(main, action_none, "[(){};,=]", "punctuation.separator");
    g.pattern(comment, action_pop, "\\*/", "punctuation.definition.comment.end");
    g.pattern(quoted, action_none, "\\\\.", "constant.character.escape");
    g.pattern(quoted, action_pop, "\"", "punctuation.definition.string.end");
}

enum class lexer_kind { toy, compiled, plain };

struct document {
    SP<SyntaxHandle> syntax;
    std::unique_ptr<test_lexer::toy_lexer> toy;
    std::unique_ptr<TokenStorage> storage;

    document(std::size_t megabytes, lexer_kind kind) {
        if (kind == lexer_kind::plain) {
            syntax = SP<SyntaxHandle>(new SyntaxHandle("Packages/Text/Plain text.tmLanguage", "Plain Text"));
            fill(megabytes);
            return;
        }
        syntax = kind == lexer_kind::toy ? SP<SyntaxHandle>(new SyntaxHandle("Packages/Toy/Toy.corvane-syntax", "Toy"))
                                         : SP<SyntaxHandle>(new SyntaxHandle("Packages/C/C.corvane-syntax", "C"));
        syntax->lock.lock();
        syntax->load();
        if (kind == lexer_kind::toy) {
            toy = std::make_unique<test_lexer::toy_lexer>(syntax->compiled());
        } else {
            linked_grammar g;
            c_like_grammar(g);
            result<bool> const compiled = compile_syntax_patterns(syntax->compiled(), &g.contexts, &g.arena,
                                                                  "Packages/C/C.corvane-syntax", "source.c");
            if (!compiled.ok()) std::abort();
        }
        syntax->lock.unlock();
        fill(megabytes);
    }

    void fill(std::size_t megabytes) {
        storage = std::make_unique<TokenStorage>(syntax);
        lexer_scratch scratch;
        text_generator generator;
        for (std::size_t piece = 0; piece < megabytes; ++piece) {
            std::u32string const text = generator.next_piece();
            // Fed in pieces, as a file load does.
            for (std::size_t at = 0; at < text.size(); at += 32768) {
                std::size_t n = std::min<std::size_t>(32768, text.size() - at);
                storage->insert(storage->size(), u32substring(text.data() + at, text.data() + at + n), &scratch);
            }
        }
    }
};

document& document_of(std::size_t megabytes, lexer_kind kind) {
    static std::map<std::pair<std::size_t, lexer_kind>, std::unique_ptr<document>> documents;
    auto& d = documents[{megabytes, kind}];
    if (!d) {
        init_core();
        d = std::make_unique<document>(megabytes, kind);
    }
    return *d;
}

// The place of a keystroke: column 6 of a row, chosen by the mode (0 start,
// 1 middle, 2 end, 3 a random row for every keystroke, 4 a random row among
// the rows around the middle). Rows near the middle are the same mix of
// lines as random rows, but their memory stays warm: the two random modes
// tell the cost of the line from the cost of its place in the text.
std::vector<int64_t> keystroke_places(TokenStorage const& storage, int64_t mode) {
    int64_t const rows = storage.line_break_count();
    if (mode < 3) {
        int64_t const row = mode == 0 ? 2 : mode == 1 ? rows / 2 : rows - 3;
        return {storage.text_point(row, 6, true)};
    }
    int64_t const near_rows = std::min<int64_t>(4096, rows);
    int64_t const first = mode == 3 ? 0 : rows / 2 - near_rows / 2;
    uint64_t const spread = static_cast<uint64_t>(mode == 3 ? rows : near_rows);
    std::mt19937_64 random(7);
    std::vector<int64_t> places;
    for (int i = 0; i < 4096; ++i)
        places.push_back(storage.text_point(first + static_cast<int64_t>(random() % spread), 6, true));
    return places;
}

// The median and the 99th percentile of the timed samples, in µs.
void report_percentiles(benchmark::State& state, std::vector<double> samples) {
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    state.counters["median_us"] = samples[samples.size() / 2] * 1e6;
    state.counters["p99_us"] = samples[samples.size() * 99 / 100] * 1e6;
}

// args: size in MB; the mode of keystroke_places.
template <lexer_kind kind>
void bm_keystroke(benchmark::State& state) {
    TokenStorage& storage = *document_of(static_cast<std::size_t>(state.range(0)), kind).storage;
    // A keystroke below text not yet lexed, or below the last case's edits,
    // first lexes up to its line, which with the real lexer takes seconds
    // and would be timed as the keystroke; the editor lexes to the end
    // while idle, so each case starts from a lexed text. Random rows still
    // pay for the lines between one keystroke and the next.
    if (kind == lexer_kind::compiled) storage.lex_up_to(storage.size());
    std::vector<int64_t> const places = keystroke_places(storage, state.range(1));
    std::u32string const typed = U"x";
    lexer_scratch scratch;
    std::vector<double> samples;
    std::size_t next = 0;
    bool inserted = false;
    int64_t at = places[0];
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        if (inserted) {
            storage.erase(SelectionRegion(at, at + 1), &scratch);
        } else {
            at = places[next++ % places.size()];
            storage.insert(at, u32substring(typed), &scratch);
        }
        auto const took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(took);
        samples.push_back(took);
        inserted = !inserted;
    }
    if (inserted) storage.erase(SelectionRegion(at, at + 1), &scratch);
    report_percentiles(state, std::move(samples));
    // Re-lex points left for later: each later edit moves them all.
    state.counters["relex_points"] = static_cast<double>(storage.relex_points().size());
}

// Finding the place of a keystroke alone: the character at each place of
// keystroke_places is read, and nothing is edited. Against the keystrokes at
// the same places, it tells how much of a keystroke far from the last one is
// the descent to a block that is no longer in the cache.
void bm_keystroke_place(benchmark::State& state) {
    TokenStorage& storage = *document_of(static_cast<std::size_t>(state.range(0)), lexer_kind::toy).storage;
    std::vector<int64_t> const places = keystroke_places(storage, state.range(1));
    std::vector<double> samples;
    std::size_t next = 0;
    for (auto _ : state) {
        auto const start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(storage.char_at(places[next++ % places.size()]));
        auto const took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(took);
        samples.push_back(took);
    }
    report_percentiles(state, std::move(samples));
}

BENCHMARK(bm_keystroke<lexer_kind::toy>)
    ->Name("keystroke/ours")
    ->ArgsProduct({{1, 100, 1024}, {0, 1, 2, 3, 4}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_keystroke_place)
    ->Name("keystroke_place/ours")
    ->ArgsProduct({{1, 100, 1024}, {1, 3, 4}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_keystroke<lexer_kind::compiled>)
    ->Name("keystroke/compiled_grammar")
    ->ArgsProduct({{10, 100}, {0, 1, 2, 3}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_keystroke<lexer_kind::plain>)
    ->Name("keystroke/plain_text")
    ->ArgsProduct({{1, 100}, {1, 3, 4}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
