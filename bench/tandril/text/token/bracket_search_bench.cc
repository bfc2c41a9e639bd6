// Finding the brackets around a point in lexed source text, by walking the
// runs (ours) against asking the storage for each character and its scope
// (per_char). Argument: how far either way the search may look.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/init_core.h"
#include "core/utf_conversions.h"
#include "tandril/text/token/storage/bracket_search.h"
#include "tandril/text/token/storage/token_storage.h"
#include "tests/tandril/text/lexer/test_lexer.h"

namespace {

// About 2 MB of source inside one pair of braces, so the search walks the
// whole distance both ways before it finds them.
std::u32string generate_text() {
    std::string text = "{\n";
    for (unsigned n = 0; text.size() < (2u << 20); ++n) {
        std::string const id = std::to_string(n % 1000);
        // The "(" in this comment and the quoted one below have no partner. They make the scope
        // test matter, as a search that counted them would lose its balance.
        text += "/* item ( " + id + " */\n";
        text += "  int f_" + id + " ( ctx [ 1 ] , \"(\" ) { return g ( ctx ) ; }\n";
    }
    text += "}\n";
    return convert_utf8_to_utf32(substring(text));
}

struct document {
    SP<SyntaxHandle> syntax{new SyntaxHandle("Packages/Toy/Toy.corvane-syntax", "Toy")};
    std::unique_ptr<test_lexer::toy_lexer> toy;
    std::unique_ptr<TokenStorage> storage;
    cached_selector counts;

    document() {
        init_core();
        // The syntax's lock is held both for loading it and for reading the compiled form.
        syntax->lock.lock();
        syntax->load();
        toy = std::make_unique<test_lexer::toy_lexer>(syntax->compiled());
        syntax->lock.unlock();
        storage = std::make_unique<TokenStorage>(syntax);
        std::u32string const text = generate_text();
        lexer_scratch scratch;
        storage->insert(0, u32substring(text), &scratch);
        // Lexes the whole text now, so the timed searches find the scopes ready.
        storage->lex_up_to(storage->size());
        // Accepts every scope except comments and strings, so brackets inside those are not
        // counted.
        counts.parse("-(comment, string)");
    }
};

document& the_document() {
    static document d;
    return d;
}

// Point inside the outer braces, between two lines.
int64_t middle(TokenStorage const& storage) { return storage.text_point(storage.row_of(storage.size() / 2), 0, true); }

void bm_enclosing_ours(benchmark::State& state) {
    document& d = the_document();
    int64_t const point = middle(*d.storage);
    for (auto _ : state) {
        // The same two kinds as in the tables of per_char_enclosing. The square brackets in the
        // text are not searched for.
        SelectionRegion r = find_enclosing_brackets(d.storage.get(), point, bracket_parentheses | bracket_braces,
                                                    state.range(0), d.counts);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

// The same walk, one storage lookup per character.
SelectionRegion per_char_enclosing(TokenStorage* storage, cached_selector& counts, int64_t point, int64_t distance) {
    // An index means the same kind in both tables, so it can also pick the depth counter.
    static constexpr char32_t open[] = {U'(', U'{'};
    static constexpr char32_t close[] = {U')', U'}'};
    // The character is compared first, so the scope is looked up only for brackets. Without that
    // lookup, going back over an "int f_" line, the quoted "(" would use up one level and the "("
    // after the name would pass for the enclosing one.
    auto kind = [&](int64_t p, char32_t const* set) {
        char32_t const c = storage->char_at(p);
        for (int k = 0; k < 2; ++k)
            if (c == set[k] && counts.match(storage->scope_name_at(p))) return k;
        return -1;
    };
    int64_t const low = std::max<int64_t>(point - distance, 0);
    int64_t const high = std::min(point + distance, storage->size());
    // Each count starts at 1 for the enclosing pair itself. Going forward, "(" and ")" take the
    // first count to 2 and back to 1, and an unmatched "}" takes the second to 0, which ends the
    // walk.
    int forward[2] = {1, 1}, backward[2] = {1, 1};
    int64_t close_at = -1, open_at = -1;
    int close_kind = -1, open_kind = -1;
    for (int64_t p = point; p < high && close_at < 0; ++p) {
        if (int k = kind(p, open); k >= 0) ++forward[k];
        else if (int c = kind(p, close); c >= 0 && --forward[c] == 0) close_at = p, close_kind = c;
    }
    // Starts one before the point, as the character at the point belongs to the forward walk.
    for (int64_t p = point - 1; p >= low && open_at < 0; --p) {
        if (int c = kind(p, close); c >= 0) ++backward[c];
        else if (int k = kind(p, open); k >= 0 && --backward[k] == 0) open_at = p, open_kind = k;
    }
    // A side where nothing was found leaves its kind at -1. That, or two brackets of different
    // kinds, gives the empty region.
    if (close_kind < 0 || close_kind != open_kind) return {0, 0};
    // The end is exclusive: brackets at 4 and 9 give {4, 10}.
    return {open_at, close_at + 1};
}

void bm_enclosing_per_char(benchmark::State& state) {
    document& d = the_document();
    int64_t const point = middle(*d.storage);
    for (auto _ : state) {
        SelectionRegion r = per_char_enclosing(d.storage.get(), d.counts, point, state.range(0));
        benchmark::DoNotOptimize(r);
    }
    // The outer braces are about a million characters away, beyond both distances used, so each
    // search reads the full distance on either side.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

}  // namespace

BENCHMARK(bm_enclosing_ours)->Name("enclosing_brackets/ours")->Arg(1000)->Arg(100000);
BENCHMARK(bm_enclosing_per_char)->Name("enclosing_brackets/per_char")->Arg(1000)->Arg(100000);
