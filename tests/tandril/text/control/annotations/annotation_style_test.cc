// The colour of an annotation's bar from its region set's colour text, and
// the style sheet its HTML gets from the view.

#include "tandril/text/control/annotations/annotation_style.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/style_sheet.h"

namespace {

TEST(annotation_style, colour_texts_of_every_form) {
    struct {
        char const* text;
        uint32_t rgba;  // red in the low byte; 0 for the theme's colour
    } const cases[] = {
        {"", 0},
        {"#", 0},
        {"r", 0},
        {"#f00", 0xff0000ff},
        {"#12345678", 0x78563412},
        {"#1234567", 0},
        {"#xyz", 0},
        {"red", 0xff0000ff},
        {"RED", 0xff0000ff},
        {"rgb(0, 128, 255)", 0xffff8000},
        {"rgba(0, 0, 255, 0.5)", 0x80ff0000},
        {"hsl(120, 100%, 50%)", 0xff00ff00},
        {"red blue", 0},
        {"no-such-colour", 0},
        {"rgb(", 0},
        {"var(--accent)", 0},
        {"12px", 0},
    };
    for (auto const& c : cases) EXPECT_EQ(annotation_colour(substring(c.text)), c.rgba) << '"' << c.text << '"';
}

TEST(annotation_style, the_font_rule_quotes_the_face_and_the_scheme_css_follows) {
    std::string const css = annotation_css(substring("Mono"), 13.5f, substring(" a { color: red } "));
    EXPECT_EQ(css, "html { font-family: \"Mono\"; font-size: 13.5 } a { color: red } "
                   "body {left: 0px; top: 0px; padding: 0px 0px 0px 0px;margin: 0px;}");
}

TEST(annotation_style, no_face_ends_the_string_or_the_rule) {
    struct {
        char const* face;
        char const* quoted;
    } const cases[] = {
        {"Evil\" } body { color: red } html { x: \"", "\"Evil\\22  } body { color: red } html { x: \\22 \""},
        {"back\\slash", "\"back\\5c slash\""},
        {"new\nline", "\"new\\a line\""},
    };
    for (auto const& c : cases) {
        std::string const css = annotation_css(substring(c.face), 12, substring());
        EXPECT_EQ(css.substr(0, css.find("; font-size")), std::string("html { font-family: ") + c.quoted);
        // Whatever the face holds, the sheet is the html rule and the body rule.
        std::vector<style_rule> rules;
        string_table names;
        parse_style_sheet(css.data(), css.data() + css.size(), &rules, &names);
        ASSERT_EQ(rules.size(), 2u) << c.face;
        EXPECT_EQ(rules[0].declarations.size(), 2u) << c.face;
        EXPECT_EQ(rules[1].declarations.size(), 4u) << c.face;
    }
}

}  // namespace
