// Variable expansion in regex texts: what expands, what stays as written,
// and the depth and size bounds.

#include "tandril/text/lexer/compiler/expand_regex_variables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/init_core.h"
#include "tandril/text/lexer/compile_string_table.h"
#include "tandril/text/lexer/compiler/compile_texts.h"
#include "tandril/text/lexer/compiler/pattern_variables.h"

namespace {

// What one expansion leaves behind. text is kept on failure too, since the tests also fix what a
// failed expansion has written.
struct expansion {
    bool ok;
    std::string text;
    std::string missing;  // "-" when untouched
};

// Holds the string table and the variable map together, because the map stores ids that only this
// table can turn back into text.
struct variables_fixture {
    variables_fixture() {
        init_core();
        make_compile_string_table(&table);
    }
    // Name and value are both interned in the fixture's table, the one expand passes on, so the
    // ids in the map resolve there.
    void define(std::string const& name, std::string const& value) {
        variables.insert({table.intern16(name), table.intern16(value)});
    }
    expansion expand(std::string const& text) {
        std::string out;
        // Preset to a mark that is no variable name, so a test can tell a failure that names a
        // variable from one that names none.
        substring missing("-");
        bool ok = expand_regex_variables(variables, text, &out, table, &missing);
        return {ok, out, missing.str()};
    }
    string_table table;
    variable_map variables;
};

// A chain of n variables, v0 using v1 and so on, the last holding "end".
void define_chain(variables_fixture& f, int n) {
    // For n = 3 this defines v0 as "<{{v1}}>", v1 as "<{{v2}}>" and v2 as "end", so {{v0}} gives
    // "<<end>>": one pair of brackets for each variable but the last.
    for (int i = 0; i < n; ++i)
        f.define("v" + std::to_string(i), i + 1 < n ? "<{{v" + std::to_string(i + 1) + "}}>" : std::string("end"));
}

TEST(expand_regex_variables, texts_and_their_expansions) {
    variables_fixture f;
    f.define("word", "w+");
    f.define("pair", "{{word}}-{{word}}");
    f.define("self", "a{{self}}");
    struct row {
        char const* text;
        bool ok;
        char const* expanded;
        char const* missing;
    };
    // Spaces, a leading digit, single braces or a missing close make no use, and such text stays
    // without failing. In "{{{word}}}" the outer braces are plain text around the use. A missing
    // variable stays as written while the rest still expands, and the last one missing is the one
    // named. {{self}} writes an "a" at each of ten levels, then fails.
    row const rows[] = {
        {"plain { text }", true, "plain { text }", "-"},
        {"{{word}}", true, "w+", "-"},
        {"x{{pair}}y", true, "xw+-w+y", "-"},
        {"{{ word}} {{1word}} {word} {{word}", true, "{{ word}} {{1word}} {word} {{word}", "-"},
        {"{{{word}}}", true, "{w+}", "-"},
        {"{{first}}{{word}}{{second}}", false, "{{first}}w+{{second}}", "second"},
        {"{{self}}", false, "aaaaaaaaaa", "-"},
        {"", true, "", "-"},
    };
    for (row const& r : rows) {
        expansion e = f.expand(r.text);
        EXPECT_EQ(e.ok, r.ok) << r.text;
        EXPECT_EQ(e.text, r.expanded) << r.text;
        EXPECT_EQ(e.missing, r.missing) << r.text;
    }
}

// Checks both sides of the depth bound: with ten variables the last use is at level ten, with
// eleven it is one level too deep.
TEST(expand_regex_variables, ten_levels_expand_and_eleven_fail) {
    for (int n : {10, 11}) {
        variables_fixture f;
        define_chain(f, n);
        expansion e = f.expand("{{v0}}");
        EXPECT_EQ(e.ok, n == 10) << n;
        EXPECT_EQ(e.missing, "-") << "the depth limit names no variable";
        // For n = 11, v0 to v9 each write their brackets, and the use of v10 inside the tenth pair
        // is refused and leaves nothing, hence "<>" within nine outer pairs.
        std::string const inner = n == 10 ? "end" : "<>";
        EXPECT_EQ(e.text, std::string(9, '<') + inner + std::string(9, '>')) << n;
    }
}

TEST(expand_regex_variables, a_variable_bomb_stops_at_the_size_bound) {
    // Levels each using the next a hundred times: 10^20 bytes as written
    // for ten, and for eleven as many uses that fail below the depth bound.
    variables_fixture f;
    // b0 to b9 each hold a hundred uses of the next and b10 holds a hundred x. {{b1}} spans the
    // ten levels b1 to b10, within the depth bound, so only its size can fail it.
    for (int i = 0; i < 11; ++i) {
        std::string value;
        for (int k = 0; k < 100; ++k) value += i < 10 ? "{{b" + std::to_string(i + 1) + "}}" : std::string("x");
        f.define("b" + std::to_string(i), value);
    }
    // The missing name comes before the bomb, so its name is already known when the expansion
    // grows too long. The result must still be "-".
    f.define("missing_first", "{{nothing}}{{b0}}");
    // {{b0}} puts b10 at level eleven, where a use leaves no text. The output then hardly grows,
    // so a bound on its length alone would not end the 10^20 uses; this test finishes only if the
    // work is bounded too.
    for (char const* text : {"{{b1}}", "{{b0}}", "{{missing_first}}"}) {
        expansion e = f.expand(text);
        EXPECT_FALSE(e.ok) << text;
        EXPECT_LE(e.text.size(), max_expanded_regex_bytes) << text;
        EXPECT_EQ(e.missing, "-") << text << ": too long an expansion fails like a cycle";
    }
}

// A pattern's text expands as expand_regex_variables says, whether or not
// it holds a use: the same id for the same text, the same failures.
TEST(expand_pattern_text, answers_as_the_expansion_does) {
    variables_fixture f;
    f.define("name", "[a-z]+");
    // One byte over the bound and exactly at it, neither with a use in it. A shortcut for texts
    // without uses has to give the same answer as the full expansion on both sides of the bound.
    std::string const long_text(max_expanded_regex_bytes + 1, 'a');
    std::string const longest(max_expanded_regex_bytes, 'a');
    for (std::string const& text :
         {std::string("plain"), std::string(""), std::string("{"), std::string("a{b}c{"), std::string("}}{"),
          std::string("{{name}}"), std::string("x{{name}}y{{"), std::string("{{gone}}"), std::string("a{{"),
          std::string("{{ name}}"), long_text, longest, long_text + "{{name}}"}) {
        LocatedString located;
        // The pattern text goes into the same table that the results are interned in, so comparing
        // ids below compares texts.
        located.id = intern_text(&f.table, text);
        parse_result<uint16_t> const got = expand_pattern_text(located, f.variables, &f.table);
        expansion const expected = f.expand(text);
        ASSERT_EQ(got.ok(), expected.ok) << text.substr(0, 40);
        if (expected.ok) {
            EXPECT_EQ(got.value(), intern_text(&f.table, expected.text)) << text.substr(0, 40);
        } else {
            // A failure that left "-" is one of depth or size, and both carry the recursion
            // message. For "{{gone}}" the message is "missing variable gone".
            EXPECT_EQ(got.error().message, expected.missing != "-" ? "missing variable " + expected.missing
                                                                   : "recursive variable reference")
                << text.substr(0, 40);
        }
    }
}

}  // namespace
