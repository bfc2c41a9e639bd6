/*
 * Expands snippet bodies and checks the text, the tab stops and the mirrors that come out. Most
 * cases flatten an expansion into one string with describe, so a table row can state the whole
 * result, and then pass it to check_snippet_expansion, which returns an empty string for a
 * consistent one. That checker is itself tested at the end with expansions damaged on purpose.
 * Other tests cover regex errors, which are logged without failing the expansion, and the limits
 * on copied text and nesting depth.
 */
#include "tandril/text/view/snippet_expansion.h"

#include <gtest/gtest.h>

#include <string>

#include "tandril/text/view/check_snippet_expansion.h"
#include "tandril/text/view/snippet_field_number.h"
#include "tests/support/log_lines.h"

namespace {

// Both conversions go character by character without decoding UTF-8, so they suit the ASCII bodies
// used here and nothing wider.
std::u32string u32(std::string const& s) { return std::u32string(s.begin(), s.end()); }
std::string narrow(std::u32string const& s) { return std::string(s.begin(), s.end()); }

// A field's regions as "text@offset", then its mirrors as "text@offset<source
// text"; fields apart by " | ", in the expansion's order.
std::string describe(snippet_expansion const& expansion) {
    // A pair holds two indexes into the shared positions table, not offsets, so both ends are
    // looked up before the text is cut.
    auto span = [&](snippet_position_pair pair) {
        int64_t const start = expansion.positions[pair.start];
        int64_t const end = expansion.positions[pair.end];
        return narrow(expansion.text.substr(start, end - start)) + "@" + std::to_string(start);
    };
    auto text_of = [&](snippet_position_pair pair) {
        std::string const s = span(pair);
        // The last '@' is the one span added, so a text that contains '@' itself is still cut in
        // the right place.
        return s.substr(0, s.rfind('@'));
    };
    std::string out;
    for (snippet_expansion_field const& field : expansion.fields) {
        if (!out.empty()) out += " | ";
        std::string one;
        // An empty region still prints its offset, as in "@3", so it can't vanish from the
        // description.
        for (snippet_position_pair region : field.regions) one += (one.empty() ? "" : " ") + span(region);
        for (field_transform const& mirror : field.transforms)
            one += (one.empty() ? "" : " ") + span(mirror.target) + "<" + text_of(mirror.source);
        out += one;
    }
    return out;
}

struct body_case {
    char const* body;
    snippet_variables variables;
    // When false, the text must be empty and there must be no positions or fields; the `fields`
    // column is then not read.
    bool parses;
    char const* text;
    char const* fields;
};

TEST(expand_snippet_body, body_language) {
    // In "${1:x} $1" a variable named 1 replaces both places, which leaves just the final caret.
    // Without one, the first placeholder fills the other uses of that name: "$1 ${1:a} ${1:b}"
    // gives "a a a". Names "01" and "1" share a stop but not a placeholder. Stops go by number
    // with $0 last, and without $0 a final caret is added at the end, hence the "@1" after a lone
    // escaped dollar.
    body_case const cases[] = {
        // Escapes and literal characters.
        {"$", {}, false, "", ""},
        {"$ ", {}, false, "", ""},
        {"\\$", {}, true, "$", "@1"},
        {"\\\\", {}, true, "\\", "@1"},
        {"\\q", {}, true, "\\q", "@2"},
        {"a\\", {}, true, "a\\", "@2"},
        {"a}b{c:d", {}, true, "a}b{c:d", "@7"},
        // Ends inside an expression.
        {"x${1", {}, true, "x", "@1 | @1"},
        {"${1:a", {}, false, "", ""},
        {"${1/a/b", {}, false, "", ""},
        // Placeholders and their propagation.
        {"$1 and ${1:x}", {}, true, "x and x", "x@0 x@6 | @7"},
        {"$1 ${1:a} ${1:b}", {}, true, "a a a", "a@0 a@2 a@4 | @5"},
        {"${01:a} $1", {}, true, "a ", "a@0 @2 | @2"},
        {"${1:a${2:b}c}", {}, true, "abc", "abc@0 | b@1 | @3"},
        {"${1:${2:in}} $2", {}, true, "in in", "in@0 | in@0 in@3 | @5"},
        // Mirrors.
        {"${1:x} ${1/x/y/}", {}, true, "x y", "x@0 y@2<x | @3"},
        {"${1:ab} ${1/(a)(b)/$2$1/}", {}, true, "ab ba", "ab@0 ba@3<ab | @5"},
        {"${1/x/y/}", {}, true, "", "@0 | @0"},
        {"${1/a/b/} ${1/c/d/}", {}, true, " ", "@0 @1 | @1"},
        {"${1/x/y/:x} ${1:x}", {}, true, "y x", "x@2 y@0<x | @3"},
        // Variables.
        {"${NOT_SET:fallback}", {}, true, "fallback", "@8"},
        {"[$NOT_SET]", {}, true, "[]", "@2"},
        {"${NOT_SET/^$/empty/}", {}, true, "empty", "@5"},
        {"${V/(.+)/<$1>/}", {{U"V", U"hi"}}, true, "<hi>", "@4"},
        {"${V:unused}", {{U"V", U"set"}}, true, "set", "@3"},
        {"${TM FILE}", {{U"TM FILE", U"spaced"}}, true, "spaced", "@6"},
        {"${1:x} $1", {{U"1", U"v"}}, true, "v v", "@3"},
        {"${1:x} ${2:y}", {{U"1", U"v"}}, true, "v y", "y@2 | @3"},
        // The final caret and field order.
        {"a$0b$1c", {}, true, "abc", "@2 | @1"},
        {"${000:end} ${2:b} ${1:a}", {}, true, "end b a", "a@6 | b@4 | end@0"},
        {"${1099511627776:big} $0 $1", {}, true, "big  ", "@5 | big@0 | @4"},
        {"${2147483647:a}${2147483646:b}$0", {}, true, "ab", "a@0 b@1 | @2"},
        {"${4294967297:a} $2", {}, true, "a ", "@2 | a@0 | @2"},
    };
    for (body_case const& c : cases) {
        snippet_expansion expansion;
        EXPECT_EQ(expand_snippet_body(u32(c.body), c.variables, &expansion), c.parses) << c.body;
        // The text is compared before the failure branch, so a body that doesn't parse must also
        // leave no partial text.
        EXPECT_EQ(narrow(expansion.text), c.text) << c.body;
        if (!c.parses) {
            EXPECT_TRUE(expansion.positions.empty() && expansion.fields.empty()) << c.body;
            continue;
        }
        EXPECT_EQ(describe(expansion), c.fields) << c.body;
        EXPECT_EQ(check_snippet_expansion(expansion), "") << c.body;
    }
}

TEST(expand_snippet_body, regex_errors_leave_the_text_and_are_logged) {
    struct error_case {
        char const* body;
        char const* text;
        char const* fields;
    };
    error_case const cases[] = {
        // The mirror keeps its placeholder's text and never changes.
        {"${1:x} ${1/(/y/}", "x x", "x@0 | @3"},
        // A field made only of such mirrors is no stop at all.
        {"a${1/(/y/}b", "ab", "@2"},
        {"${0/(/y/}", "", "@0"},
        {"${V/[/y/}", "", "@0"},
    };
    for (error_case const& c : cases) {
        // The log capture starts before the expansion and is new for each case, so a message from
        // an earlier case can't satisfy the check below.
        test_support::log_lines log;
        snippet_expansion expansion;
        // A pattern that doesn't compile is no parse error: the call still succeeds, and the log
        // is where the problem shows.
        ASSERT_TRUE(expand_snippet_body(u32(c.body), {}, &expansion)) << c.body;
        EXPECT_EQ(narrow(expansion.text), c.text) << c.body;
        EXPECT_EQ(describe(expansion), c.fields) << c.body;
        EXPECT_EQ(check_snippet_expansion(expansion), "") << c.body;
        EXPECT_FALSE(log.containing("regex error: ").empty()) << c.body;
    }
}

TEST(expand_snippet_body, mirrors_carry_the_options) {
    snippet_expansion expansion;
    ASSERT_TRUE(expand_snippet_body(U"${1:aA} ${1/a/(?1:x:y)/gim}", {}, &expansion));
    // The two fields are stop 1 and the added final caret; the mirror belongs to stop 1 and is not
    // a field of its own.
    ASSERT_EQ(expansion.fields.size(), 2u);
    ASSERT_EQ(expansion.fields[0].transforms.size(), 1u);
    field_transform const& mirror = expansion.fields[0].transforms[0];
    // The body's "(?1:x:y)" is kept without the colon after the group number.
    EXPECT_EQ(mirror.format, U"(?1x:y)");
    // Of the options g, i and m, the format flags carry g alone. The i belongs to the compiled
    // pattern, which is why the search below tries "a" on an upper-case letter.
    EXPECT_EQ(mirror.flags, REGEX_FORMAT_ALL);
    std::u32string const upper = U"A";
    result<bool> found = uregex::search(mirror.regex, upper.data(), upper.data() + upper.size());
    ASSERT_TRUE(found.ok());
    EXPECT_TRUE(found.value()) << "compiled without the i option";
}

TEST(expand_snippet_body, hostile_bodies_stay_within_the_caps) {
    // Each field's placeholder holds the previous field twice, so copying
    // placeholders unchecked would double the text per field.
    std::string doubling = "${1:ab}";
    // Field 1 has 2 characters and each later field twice as many as the one before, so field 40
    // alone would reach 2 to the 40th characters without a cap.
    for (int field = 2; field <= 40; ++field)
        doubling += "${" + std::to_string(field) + ":$" + std::to_string(field - 1) + "$" +
                    std::to_string(field - 1) + "}";
    snippet_expansion expansion;
    ASSERT_TRUE(expand_snippet_body(u32(doubling), {}, &expansion));
    // The body's own length bounds what is written out directly, and the budget bounds what is
    // copied on top of it.
    EXPECT_LE(expansion.text.size(), doubling.size() + snippet_copy_budget);
    EXPECT_EQ(check_snippet_expansion(expansion), "");
    EXPECT_EQ(expansion.fields.size(), 41u) << "every field is a stop, and the final caret";

    std::string nested;
    // The inclusive bound opens one level more than the limit. The closing braces match that
    // count, so depth is the one reason for the failure.
    for (size_t depth = 0; depth <= snippet_max_depth; ++depth) nested += "${1:";
    nested += std::string(snippet_max_depth + 1, '}');
    snippet_level root;
    ASSERT_EQ(tokenize_snippet(u32(nested), &root), snippet_too_deep);
    // The expansion still holds the result of the doubling body, so the emptiness check below also
    // shows that a failed call clears what was there.
    EXPECT_FALSE(expand_snippet_body(u32(nested), {}, &expansion));
    EXPECT_TRUE(expansion.text.empty() && expansion.fields.empty());
}

TEST(snippet_field_number, order) {
    struct number_case {
        char const* name;
        uint32_t number;
    };
    // Leading zeros don't count, and a name of zeros alone is the final caret, which sorts last.
    // Numbers from 2147483646 up all land one below it, so 4294967296, which is 2 to the 32nd,
    // does not wrap round to 0.
    number_case const cases[] = {
        {"1", 1},
        {"007", 7},
        {"0", snippet_final_caret},
        {"0000", snippet_final_caret},
        {"2147483646", snippet_final_caret - 1},
        {"2147483647", snippet_final_caret - 1},
        {"4294967296", snippet_final_caret - 1},
        {"99999999999999999999999999", snippet_final_caret - 1},
    };
    for (number_case const& c : cases) EXPECT_EQ(snippet_field_number(u32(c.name)), c.number) << c.name;
}

TEST(check_snippet_expansion, reports_broken_expansions) {
    snippet_expansion good;
    ASSERT_TRUE(expand_snippet_body(U"${1:ab} ${1/a/b/}", {}, &good));
    // The undamaged expansion has to pass first, so that a complaint in the loop can be put down
    // to the damage.
    ASSERT_EQ(check_snippet_expansion(good), "");

    struct broken_case {
        char const* what;
        void (*damage)(snippet_expansion*);
    };
    // The text is "ab bb", 5 characters, so position 99 lies outside it. Index 40 lies outside the
    // positions table itself, which the checker has to notice before looking anything up there.
    // The field whose regions are cleared is the final caret.
    broken_case const cases[] = {
        {"position past the text", [](snippet_expansion* e) { e->positions[0] = 99; }},
        {"negative position", [](snippet_expansion* e) { e->positions[1] = -1; }},
        {"region ends before it starts", [](snippet_expansion* e) { e->positions[0] = 2; e->positions[1] = 1; }},
        {"region past the positions", [](snippet_expansion* e) { e->fields[0].regions[0].end = 40; }},
        {"mirror of another region", [](snippet_expansion* e) { e->fields[0].transforms[0].source = {2, 3}; }},
        {"field without regions", [](snippet_expansion* e) { e->fields[1].regions.clear(); }},
        {"no fields", [](snippet_expansion* e) { e->fields.clear(); }},
    };
    for (broken_case const& c : cases) {
        // Each case damages its own copy, so faults don't add up from one case to the next.
        snippet_expansion broken = good;
        c.damage(&broken);
        EXPECT_NE(check_snippet_expansion(broken), "") << c.what;
    }
}

}  // namespace
