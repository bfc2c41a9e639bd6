// A buffer's symbols from the team-written Tern package: its syntax and
// preferences exercise every switch value, a transformation that narrows
// "area(" to "area", one whose output is not in the text, one that empties
// a name, one that does not compile, and a more specific file hiding what a
// general one shows. Expected regions are found in the sample text by the
// line and the part of it they cover.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tandril/text/syntax/symbol_settings.h"
#include "tandril/text/token/buffer/symbol_requests.h"
#include "tests/support/log_lines.h"
#include "tests/tandril/text/token/buffer/tern_buffer.h"

namespace {

using tern_test::tern_buffer;

struct expected_symbol {
    char const* name;
    char const* line;
    char const* part;
    symbol_kind kind;
    char letter;
    symbol_type type;
};

std::vector<symbol_region> expected(tern_buffer const& tern, std::vector<expected_symbol> const& rows) {
    std::vector<symbol_region> symbols;
    for (expected_symbol const& row : rows) {
        symbols.push_back({row.name, tern.region_of(row.line, row.part), "Tern Script", row.kind,
                           static_cast<uint8_t>(row.letter), row.type});
    }
    return symbols;
}

std::string describe(std::vector<symbol_region> const& symbols) {
    std::ostringstream out;
    for (symbol_region const& s : symbols) {
        out << "'" << s.name << "' [" << s.region.a << ", " << s.region.b << "] " << s.syntax << " kind "
            << int(s.kind) << " letter " << (s.letter ? char(s.letter) : '0') << " type " << int(s.type) << "\n";
    }
    return out.str();
}

constexpr symbol_type definition = symbol_type::definition;
constexpr symbol_type reference = symbol_type::reference;

// The symbol list in text order.
std::vector<expected_symbol> const symbol_list = {
    {"geometry", "module geometry", "geometry", symbol_kind::namespace_, 'n', definition},
    // Three scopes make one stretch; its first run, the mark,
    // has no kind, the title gives it.
    {"Shapes and sizes", "= Shapes and sizes", "Shapes and sizes", symbol_kind::navigation, 's',
     definition},
    // "record Point" is not in the text: the region stays.
    {"record Point", "type Point", "Point", symbol_kind::type, 't', definition},
    {"area", "fn area(", "area", symbol_kind::function, 'f', definition},
    // The list's names keep their blanks; the region does not.
    {"perimeter  ", "fn perimeter  (", "perimeter", symbol_kind::function, 'f', definition},
    // _scratch: "0" in a more specific file. _SEED: emptied.
    // WIDTH: <false/> in a more specific file.
    {"LIMIT", "const LIMIT", "LIMIT", symbol_kind::variable, 'c', definition},
    // The label's transformation does not compile.
    {"restart", "label restart", "restart", symbol_kind::navigation, 'l', definition},
};

std::vector<expected_symbol> const definitions = {
    {"geometry", "module geometry", "geometry", symbol_kind::namespace_, 'n', definition},
    {"Point", "type Point", "Point", symbol_kind::type, 't', definition},
    {"area", "fn area(", "area", symbol_kind::function, 'f', definition},
    // The index's names lose their blanks.
    {"perimeter", "fn perimeter  (", "perimeter", symbol_kind::function, 'f', definition},
    // Hidden from the symbol list only.
    {"_scratch", "fn _scratch(", "_scratch", symbol_kind::function, 'f', definition},
};
// The call in the comment is no call.
std::vector<expected_symbol> const references = {
    {"area", "call area(LIMIT)", "area", symbol_kind::function, 'f', reference},
};

TEST(text_buffer_symbols, the_symbol_list_of_the_tern_sample) {
    tern_buffer tern;
    test_support::log_lines log;
    SymbolSettings settings = tern.symbol_settings();
    std::vector<symbol_region> const found = tern.buffer->symbol_regions(settings);
    std::vector<symbol_region> const wanted = expected(tern, symbol_list);
    EXPECT_EQ(found, wanted) << "found:\n" << describe(found) << "wanted:\n" << describe(wanted);
    // Compiled once for the one label that asks for it.
    EXPECT_EQ(log.containing("regex error: ").size(), 1u);
}

TEST(text_buffer_symbols, indexed_definitions_and_references_by_which) {
    tern_buffer tern;
    std::vector<expected_symbol> both = definitions;
    both.insert(both.end(), references.begin(), references.end());
    struct case_ {
        int which;
        std::vector<expected_symbol> const* rows;
    };
    std::vector<expected_symbol> const none;
    case_ const cases[] = {{1, &definitions}, {2, &references}, {255, &both}, {0, &none}, {3, &none}, {254, &none}};
    for (case_ const& c : cases) {
        SymbolSettings settings = tern.symbol_settings();
        std::vector<symbol_region> found;
        tern.buffer->indexed_symbols(settings, static_cast<uint8_t>(c.which), &found);
        std::vector<symbol_region> const wanted = expected(tern, *c.rows);
        EXPECT_EQ(found, wanted) << c.which << "\nfound:\n" << describe(found) << "wanted:\n" << describe(wanted);
    }
}

// The index keeps one settings object per syntax for every file: what it
// learnt of each scope answers the next list and the next buffer as fresh
// settings would.
TEST(text_buffer_symbols, one_settings_serves_every_list_and_buffer_of_the_syntax) {
    tern_buffer tern;
    SymbolSettings kept = tern.symbol_settings();
    auto same_as_fresh = [&](char const* step) {
        for (int which : {2, 1, 255}) {
            std::vector<symbol_region> with_kept, with_fresh;
            tern.buffer->indexed_symbols(kept, static_cast<uint8_t>(which), &with_kept);
            SymbolSettings fresh = tern.symbol_settings();
            tern.buffer->indexed_symbols(fresh, static_cast<uint8_t>(which), &with_fresh);
            EXPECT_FALSE(with_fresh.empty()) << step << " " << which;
            EXPECT_EQ(with_kept, with_fresh) << step << " " << which << "\nkept:\n"
                                             << describe(with_kept) << "fresh:\n" << describe(with_fresh);
        }
    };
    same_as_fresh("the sample");
    // Other text of the syntax, with scopes the sample does not have.
    tern.buffer->insert(0, U"call added(LIMIT)\n= Notes\nfn added(\n", true, false);
    same_as_fresh("after the edit");
}

TEST(text_buffer_symbols, indexed_symbols_append_to_what_the_caller_has) {
    tern_buffer tern;
    SymbolSettings settings = tern.symbol_settings();
    std::vector<symbol_region> found(1);
    tern.buffer->indexed_symbols(settings, 2, &found);
    ASSERT_EQ(found.size(), 1 + references.size());
    EXPECT_EQ(found[0], symbol_region());
}

std::vector<named_region> named(std::vector<symbol_region> const& symbols) {
    std::vector<named_region> pairs;
    for (symbol_region const& symbol : symbols) pairs.emplace_back(symbol.region, symbol.name);
    return pairs;
}

TEST(text_buffer_symbols, plug_in_requests_answer_from_the_same_extraction) {
    tern_buffer tern;
    MetaInfoStore const& store = *tern.store;
    SyntaxCatalogue& catalogue = *tern.catalogue;
    TextBuffer* buffer = tern.buffer.get();
    std::vector<expected_symbol> both = definitions;
    both.insert(both.end(), references.begin(), references.end());

    EXPECT_EQ(symbol_regions_for_buffer(*buffer, store, catalogue), expected(tern, symbol_list));
    EXPECT_EQ(api_view_symbol_regions(buffer, store, catalogue), expected(tern, symbol_list));
    EXPECT_EQ(api_view_symbols(buffer, store, catalogue), named(expected(tern, symbol_list)));
    EXPECT_EQ(api_view_indexed_symbols(buffer, store, catalogue), named(expected(tern, definitions)));
    EXPECT_EQ(api_view_indexed_references(buffer, store, catalogue), named(expected(tern, references)));

    struct case_ {
        uint32_t type;
        std::vector<expected_symbol> const* rows;
    };
    std::vector<expected_symbol> const none;
    case_ const cases[] = {{0, &both}, {1, &definitions}, {2, &references}, {3, &none}, {255, &none}, {256, &none}};
    for (case_ const& c : cases)
        EXPECT_EQ(api_view_indexed_symbol_regions(buffer, store, catalogue, c.type), expected(tern, *c.rows)) << c.type;
}

TEST(text_buffer_symbols, a_view_that_is_gone_gets_empty_answers) {
    tern_buffer tern;
    MetaInfoStore const& store = *tern.store;
    SyntaxCatalogue& catalogue = *tern.catalogue;
    EXPECT_TRUE(api_view_symbol_regions(nullptr, store, catalogue).empty());
    EXPECT_TRUE(api_view_symbols(nullptr, store, catalogue).empty());
    for (uint32_t type : {0u, 1u, 2u})
        EXPECT_TRUE(api_view_indexed_symbol_regions(nullptr, store, catalogue, type).empty()) << type;
    EXPECT_TRUE(api_view_indexed_symbols(nullptr, store, catalogue).empty());
    EXPECT_TRUE(api_view_indexed_references(nullptr, store, catalogue).empty());
}

TEST(text_buffer_symbols, edits_are_seen_by_the_next_extraction) {
    tern_buffer tern;
    std::u32string const added = U"fn added(\n";
    tern.buffer->insert(0, added, true, false);
    // Then the first line of the sample goes.
    int64_t const first_line_end = static_cast<int64_t>(added.size() + tern.sample.find('\n') + 1);
    SelectionRegion first_line(static_cast<int64_t>(added.size()), first_line_end);
    tern.buffer->erase(first_line);
    SymbolSettings settings = tern.symbol_settings();
    std::vector<symbol_region> const found = tern.buffer->symbol_regions(settings);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0], (symbol_region{"added", SelectionRegion(3, 8), "Tern Script", symbol_kind::function, 'f',
                                       symbol_type::definition}));
    // The module's line is gone with its symbol.
    ASSERT_EQ(found.size(), symbol_list.size());
    EXPECT_EQ(found[1].name, "Shapes and sizes");
}

TEST(text_buffer_symbols, a_buffer_without_the_syntax_has_no_symbols) {
    tern_buffer tern;
    for (std::u32string const& text : {std::u32string(), std::u32string(U"fn area(\n")}) {
        SP<TextBuffer> plain(new TextBuffer(SP<settings>(new settings), tern.syntaxes.get(), nullptr,
                                            tern.store.get(), nullptr));
        plain->insert(0, text, true, false);
        SymbolSettings settings = tern.symbol_settings();
        EXPECT_TRUE(plain->symbol_regions(settings).empty());
        std::vector<symbol_region> indexed;
        plain->indexed_symbols(settings, 255, &indexed);
        EXPECT_TRUE(indexed.empty());
    }
}

}  // namespace
