// Component values, declarations, selectors and style sheets.

#include "html/css_parser.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/init_core.h"
#include "html/style_sheet.h"
#include "tests/support/on_project_thread.h"

namespace {

// Declared ahead because the two overloads call each other: a function value prints its arguments,
// and each argument is itself a list of values.
void print(std::ostream& out, std::vector<css_value> const& values);

void print(std::ostream& out, css_value const& v) {
    // The notation keeps apart kinds that look alike in CSS. A plain 2 prints as n2, while a
    // dimension adds its unit as the enum's number, so 4rem is d4u2. Strings and words both print
    // in quotes, because the parser gives them the same kind. A kind without a case prints "?",
    // which no expected text contains.
    switch (v.kind) {
        case css_value_number: out << "n" << v.number; break;
        case css_value_dimension: out << "d" << v.number << "u" << v.unit; break;
        case css_value_text: out << "'" << v.text << "'"; break;
        case css_value_inherit: out << "inherit"; break;
        case css_value_function:
            out << v.function_name << "(";
            for (size_t i = 0; i < v.arguments.size(); ++i) {
                // Arguments are split by "|" and the values within one by a blank. An empty
                // argument prints nothing but keeps its bar, so "f(1,)" shows as f(n1|).
                if (i) out << "|";
                print(out, v.arguments[i]);
            }
            out << ")";
            break;
        default: out << "?";
    }
}

void print(std::ostream& out, std::vector<css_value> const& values) {
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out << " ";
        print(out, values[i]);
    }
}

// The values, then what the parser stopped at.
std::string values_of(std::string const& property, std::string const& text) {
    css_parser parser;
    parser.begin(text.data(), text.data() + text.size());
    std::vector<css_value> values;
    parser.parse_component_values(property, &values);
    std::ostringstream out;
    print(out, values);
    // The token kind shows where parsing stopped, which the values alone would hide. A text read
    // to its end, like "red", gives @20; "a) b" yields the same sort of list but stops at the
    // bracket with @6.
    out << " @" << parser.current().kind;
    return out.str();
}

TEST(css_parser, component_values) {
    struct values_case {
        char const* property;
        char const* text;
        char const* expected;
    };
    // The property changes the reading: font-family joins words up to a comma, blanks included,
    // and line-height turns a bare 1.4 into the same unit as em. Empty items between commas vanish
    // at the top level but count as arguments inside a function. "+ 10%" is two values and "+10%"
    // one. A function left open is closed by the end of the text.
    values_case const cases[] = {
        {"color", "red", "'red' @20"},
        {"color", "#fff", "'#fff' @20"},
        {"color", "\"red\"", "'red' @20"},
        {"color", "inherit", "inherit @20"},
        {"color", "inherit(1)", "inherit(n1) @20"},
        {"color", ", a", " @9"},
        {"color", "a, , b", "'a' 'b' @20"},
        {"font-family", "Fira Code, monospace", "'Fira Code' 'monospace' @20"},
        {"font-family", "a  b c;d", "'a  b c' @14"},
        {"line-height", "1.4", "d1.4u1 @20"},
        {"line-height", "20px", "d20u0 @20"},
        {"margin", "1.4 2em 3pt 4rem 5q 50%", "n1.4 d2u1 d3u3 d4u2 d5u0 d50u4 @20"},
        {"color", "red !important", "'red' @1"},
        {"color", "a; b", "'a' @0"},
        {"color", "rgb(1, 2,3)", "rgb(n1|n2|n3) @20"},
        {"color", "f()", "f() @20"},
        {"color", "f(1,)", "f(n1|) @20"},
        {"color", "color(red l(+ 10%) l(+10%) a(* 2))", "color('red' l('+' d10u4) l(d10u4) a('*' n2)) @20"},
        {"color", "f(a(b) #0f0 \"s\" - x", "f(a('b') '#0f0' 's' '-' 'x') @20"},
        {"color", "f(1 ; 2)", "f(n1) @0"},
        {"color", "var(--a, red)", "var('--a'|'red') @20"},
        {"color", "a) b", "'a' @6"},
    };
    for (auto const& c : cases) EXPECT_EQ(values_of(c.property, c.text), c.expected) << c.text;
}

// Each rule as its selector (compounds as tag#id.class, "-" for none) and
// its declarations.
std::string sheet_of(std::string const& text) {
    init_core();
    string_table names;
    std::vector<style_rule> rules;
    parse_style_sheet(text.data(), text.data() + text.size(), &rules, &names);
    std::ostringstream out;
    // Selectors store names as 16-bit ids that mean something only with the table filled by this
    // parse. An absent tag or id holds no_name, which has to be caught before the lookup.
    auto name = [&](uint16_t id) { return id == compound_selector::no_name ? std::string("-") : names.string16(id).str(); };
    for (style_rule const& rule : rules) {
        for (compound_selector const& c : rule.selector) {
            // The id is printed before the classes however the selector was written, so "b.c#d"
            // shows as b#d.c.
            out << name(c.tag_name) << "#" << name(c.id_name);
            for (uint16_t cls : c.class_names) out << "." << name(cls);
            out << " ";
        }
        out << "{";
        for (css_declaration const& d : rule.declarations) {
            out << d.name << ":";
            print(out, d.values);
            out << ";";
        }
        out << "} ";
    }
    return out.str();
}

TEST(css_parser, style_sheets) {
    struct sheet_case {
        char const* text;
        char const* expected;
    };
    // A comma list yields one rule per selector, each with all the declarations. Anything the
    // parser does not take, such as ">" or "@media", ends the sheet there, with the earlier rules
    // kept: of a, "a > b" and c only a remains. The byte order mark is skipped only as three whole
    // bytes at the very start; elsewhere its bytes become part of the name that follows.
    sheet_case const cases[] = {
        {"", ""},
        {"a { color: red }", "a#- {color:'red';} "},
        {"a, p.x.y { color: red; margin: 1px 2px }", "a#- {color:'red';margin:d1u0 d2u0;} p#-.x.y {color:'red';margin:d1u0 d2u0;} "},
        {"div p#main.c{x:1}", "div#- p#main.c {x:n1;} "},
        {"* {x: 1} .a {y: 2}", "-#- {x:n1;} -#-.a {y:n2;} "},
        {"#a#b {x: 1}", "-#b {x:n1;} "},
        {"a {x: 1} a > b {y: 2} c {z: 3}", "a#- {x:n1;} "},
        {"a:hover {x: 1}", ""},
        {"@media x {}", ""},
        {"#123 {x: 1}", ""},
        {"a {x: 1 !important; y: 2} b {z: 1}", "a#- {x:n1;} "},
        {"a {x 1; y: 2} b {z: 3}", "a#- {} "},
        {"a {x: 1", "a#- {x:n1;} "},
        {"a . b {x: 1}", ""},
        {"a b.c#d {x: 1}", "a#- b#d.c {x:n1;} "},
        {"h1, h2 {x: 1}", "h1#- {x:n1;} h2#- {x:n1;} "},
        {"{x: 1} a {y: 2}", "a#- {y:n2;} "},
        {"a /* a * b */ {x: 1/**/2}", "a#- {x:n1 n2;} "},
        {"a {x: 1} }", "a#- {x:n1;} "},
        {"\xEF\xBB\xBF" "a {x: 1} b {y: 2}", "a#- {x:n1;} b#- {y:n2;} "},
        {"\xEF\xBB\xBF", ""},
        {"\xEF\xBB" "a {x: 1}", "\xEF\xBB" "a#- {x:n1;} "},
        {"a {x: 1} \xEF\xBB\xBF" "b {y: 2}", "a#- {x:n1;} \xEF\xBB\xBF" "b#- {y:n2;} "},
    };
    for (auto const& c : cases) EXPECT_EQ(sheet_of(c.text), c.expected) << c.text;
}

std::string nested_functions(size_t depth, std::string const& inner) {
    std::string text;
    for (size_t i = 0; i < depth; ++i) text += "f(";
    text += inner;
    for (size_t i = 0; i < depth; ++i) text += ")";
    return text;
}

size_t function_depth(css_value const& v) {
    // Counts the function levels on the deepest path: "f(f(1))" gives 2 and a plain number 0. It
    // recurses once a level, so use it only on values whose nesting the parser has capped.
    size_t deepest = 0;
    for (auto const& group : v.arguments) {
        for (css_value const& inner : group) deepest = std::max(deepest, function_depth(inner));
    }
    return v.kind == css_value_function ? deepest + 1 : 0;
}

// Up to the cap functions nest as written; one level more ends the text,
// which the parser reports, instead of recursing on.
TEST(css_parser, functions_nest_up_to_the_cap) {
    size_t const cap = css_parser::max_function_depth;
    for (size_t depth : {cap - 1, cap, cap + 1, cap + 2}) {
        // The trailing "red" tells whether parsing went on after the function. Up to the cap it
        // arrives as a second value; beyond the cap it is dropped.
        std::string const text = nested_functions(depth, "1") + " red";
        css_parser parser;
        parser.begin(text.data(), text.data() + text.size());
        std::vector<css_value> values;
        parser.parse_component_values("color", &values);
        EXPECT_EQ(parser.too_deep(), depth > cap) << depth;
        ASSERT_FALSE(values.empty()) << depth;
        if (depth <= cap) {
            EXPECT_EQ(values.size(), 2u) << depth;
            EXPECT_EQ(function_depth(values[0]), depth);
            EXPECT_EQ(parser.current().kind, css_end);
        } else {
            EXPECT_EQ(values.size(), 1u) << depth;
            // The function that breaks the cap is still in the result, but nothing deeper is. That
            // is why cap + 2 levels also measure cap + 1.
            EXPECT_EQ(function_depth(values[0]), cap + 1);
            // The parser jumps to the end of the text, so a caller that loops until the end stops
            // as well.
            EXPECT_EQ(parser.position(), text.data() + text.size());
        }
        // A new text starts without the mark.
        parser.begin(text.data(), text.data());
        EXPECT_FALSE(parser.too_deep());
    }
}

// Nesting that recursed once a level overflowed a 2 MiB stack at some
// 7,000 levels; each case ends in the parser's report, the rules before
// the deep one kept and the rest of the sheet dropped.
TEST(css_parser_threads, deep_nesting_fails_cleanly_on_a_project_thread) {
    init_core();
    for (size_t depth : {7000u, 100000u}) {
        std::string const value = nested_functions(depth, "1");
        bool too_deep = false;
        std::string sheet;
        // The depth has to be tried on a project thread, where the stack is the small one; the
        // main thread's could hide an overflow. The values are also destroyed in there, so freeing
        // the nested result is covered too. Only the flag and the printed sheet come out, and they
        // are checked after the thread has finished.
        ASSERT_TRUE(test_support::run_on_project_thread([&] {
            css_parser parser;
            parser.begin(value.data(), value.data() + value.size());
            std::vector<css_value> values;
            parser.parse_component_values("color", &values);
            too_deep = parser.too_deep();
            // Rule a comes before the deep value and survives. Rule b is lost with it, and so is
            // c, though c is well formed.
            sheet = sheet_of("a {x: 1} b {color: " + value + "} c {y: 2}");
        }));
        EXPECT_TRUE(too_deep) << depth;
        EXPECT_EQ(sheet, "a#- {x:n1;} ") << depth;
    }
}

}  // namespace
