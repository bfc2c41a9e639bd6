// A buffer's symbols from the team-written Tern package in
// fixtures/symbols/: its syntax and preferences exercise every switch value,
// a transformation that narrows "area(" to "area", one whose output is not
// in the text, one that empties a name, one that does not compile, and a
// more specific file hiding what a general one shows. Expected regions are
// found in the sample text by the line and the part of it they cover.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/utf_conversions.h"
#include "tandril/text/syntax/meta_info_store.h"
#include "tandril/text/syntax/symbol_settings.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tests/support/log_lines.h"
#include "tests/tandril/text/syntax/meta_info_test_loader.h"

namespace {

std::string const package = test_support::source_dir() + "/tests/tandril/text/syntax/fixtures/symbols/Tern";
char const syntax_path[] = "Packages/Tern/Tern.corvane-syntax";

std::string read_file(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct tern_buffer {
    tern_buffer() {
        for (auto const& entry : std::filesystem::directory_iterator(package))
            loader.files["Packages/Tern/" + entry.path().filename().string()] = {read_file(entry.path()), 1};
        sample = loader.files["Packages/Tern/sample.tern"].bytes;
        store = std::make_unique<MetaInfoStore>(&loader);
        syntax_scope_table scopes;
        scopes.insert({"source.tern", syntax_path});
        syntaxes = std::make_unique<SyntaxLoader>(&loader, std::move(scopes));
        buffer = SP<TextBuffer>(new TextBuffer(SP<settings>(new settings), syntaxes.get(), nullptr, store.get(), nullptr));
        buffer->set_syntax(syntaxes->get_syntax(syntax_path));
        buffer->insert(0, convert_utf8_to_utf32(substring(sample)), true, false);
    }

    SymbolSettings symbol_settings() { return SymbolSettings(*store, {{"source.tern", "Tern"}, {"text.other", "Other"}}); }

    // Where `part` stands in the sample's line that begins with `line`.
    SelectionRegion region_of(std::string const& line, std::string const& part) const {
        std::string::size_type const at = sample.find("\n" + line);
        std::string::size_type const start = sample.rfind(line, 0) == 0 ? 0 : at + 1;
        EXPECT_TRUE(start == 0 || at != std::string::npos) << line;
        std::string::size_type const offset = sample.find(part, start);
        EXPECT_NE(offset, std::string::npos) << part;
        // The sample is ASCII: bytes are characters.
        return SelectionRegion(static_cast<int64_t>(offset), static_cast<int64_t>(offset + part.size()));
    }

    test_support::meta_info_test_loader loader;
    std::string sample;
    std::unique_ptr<MetaInfoStore> store;
    std::unique_ptr<SyntaxLoader> syntaxes;
    SP<TextBuffer> buffer;
};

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
        symbols.push_back({row.name, tern.region_of(row.line, row.part), "Tern", row.kind,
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
    std::vector<symbol_region> const wanted = expected(
        tern, {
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
              });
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

TEST(text_buffer_symbols, indexed_symbols_append_to_what_the_caller_has) {
    tern_buffer tern;
    SymbolSettings settings = tern.symbol_settings();
    std::vector<symbol_region> found(1);
    tern.buffer->indexed_symbols(settings, 2, &found);
    ASSERT_EQ(found.size(), 1 + references.size());
    EXPECT_EQ(found[0], symbol_region());
}

}  // namespace
