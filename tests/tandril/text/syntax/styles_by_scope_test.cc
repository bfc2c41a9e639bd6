// Resolution of styles by scope: which rule decides which property.

#include "tandril/text/syntax/styler.h"

#include <gtest/gtest.h>

#include "tests/tandril/text/syntax/scheme_fixtures.h"

namespace {

using test_support::describe;

TEST(styles_by_scope, resolution_table) {
    test_support::scheme_test_loader loader;
    loader.files["Packages/T/T.corvane-color-scheme"] = R"json({
        "globals": {"background": "#ffffff", "foreground": "#111111"},
        "rules": [
            {"scope": "tie", "foreground": "#ff0000", "font_style": "bold"},
            {"scope": "tie", "foreground": "#00ff00"},
            {"scope": "same.bg", "background": "#ffffff", "foreground": "#0000ff"},
            {"scope": "adj", "background": "#000080", "foreground": "#ff0000", "foreground_adjust": "l(25%)"},
            {"scope": "adj.plain", "background": "#008000"},
            {"scope": "fgadj", "foreground": "#ff0000", "foreground_adjust": "l(25%)"},
            {"scope": "grad", "foreground": ["#000000", "#ffffff"]},
            {"scope": "grad.single", "foreground": "#123456"},
            {"scope": "onestop", "foreground": ["#abcdef"]},
            {"scope": "cutlist", "foreground": ["#000000", 5, "#ffffff"]},
            {"scope": "fs", "font_style": "bold italic glow stippled_underline underline"},
            {"scope": "fs.reset", "font_style": ""},
            {"scope": "fs.words", "font_style": "bold  unknown squiggly_underline"},
            {"scope": "translucent", "background": "#ff000080"},
            {"scope": "bad", "foreground": 12, "background": "#12345"}
        ]})json";
    auto scheme = test_support::load_scheme(loader, "Packages/T/T.corvane-color-scheme");
    ASSERT_FALSE(scheme->failure);
    struct resolve_case {
        char const* scope;
        char const* expected;
    };
    resolve_case const cases[] = {
        {"nothing", "fg ff111111 bg -"},
        // Equal scores: the later rule decides what it sets, the earlier keeps the rest.
        {"tie", "fg ff00ff00 bg - b"},
        {"same.bg", "fg ffff0000 bg -"},
        // The lightness adjuster travels with its background.
        {"adj", "fg ff000080 bg ff800000"},
        {"adj.plain", "fg ff0000ff bg ff008000"},
        {"fgadj", "fg ff0000ff bg -"},
        {"grad", "fg ff111111 bg - grad"},
        {"grad.single", "fg ff563412 bg -"},
        // The list stops at the entry that is not a string, leaving one stop.
        {"cutlist", "fg ff111111 bg -"},
        {"onestop", "fg ff111111 bg -"},
        {"fs", "fg ff111111 bg - b i g u1"},
        {"fs.reset x", "fg ff111111 bg -"},
        {"fs fs.reset", "fg ff111111 bg -"},
        {"fs.words", "fg ff111111 bg - b u2"},
        {"translucent", "fg ff111111 bg ff7f7fff"},
        {"bad", "fg ff111111 bg -"},
    };
    for (auto const& c : cases) EXPECT_EQ(describe(scheme->style(c.scope)), c.expected) << c.scope;
}

TEST(styles_by_scope, later_and_better_rules) {
    test_support::scheme_test_loader loader;
    loader.files["Packages/T/T.corvane-color-scheme"] = R"json({
        "rules": [
            {"scope": "a", "background": "#000080", "foreground": "#ff0000", "foreground_adjust": "l(25%)"},
            {"scope": "a.b", "background": "#008000"},
            {"scope": "g", "foreground": ["#000000", "#ffffff"], "background": "#000080", "foreground_adjust": "l(50%)"},
            {"scope": "g.h", "foreground": "#00ff00"},
            {"scope": "s", "font_style": "bold italic"},
            {"scope": "s.t", "font_style": ""}
        ]})json";
    auto scheme = test_support::load_scheme(loader, "Packages/T/T.corvane-color-scheme");
    ASSERT_FALSE(scheme->failure);
    // A better rule's background without adjusters removes the adjustment.
    EXPECT_EQ(describe(scheme->style("a.b")), "fg ff0000ff bg ff008000");
    // A better single foreground drops the gradient.
    EXPECT_EQ(describe(scheme->style("g.h")), "fg ff00ff00 bg ff800000");
    Style const& g = scheme->style("g");
    ASSERT_TRUE(g.gradient);
    // The gradient is adjusted with the foreground: lightness 0.5 everywhere.
    EXPECT_EQ(g.gradient->entries[0], 0xff808080u);
    EXPECT_EQ(g.gradient->entries[255], 0xff808080u);
    // "font_style": "" resets what a lower-scoring rule set.
    EXPECT_EQ(describe(scheme->style("s.t")), "fg ff000000 bg -");
    EXPECT_EQ(describe(scheme->style("s")), "fg ff000000 bg - b i");
}

TEST(styles_by_scope, stylers_share_their_styles) {
    test_support::scheme_test_loader loader;
    loader.files["Packages/T/T.corvane-color-scheme"] = R"json({"rules": [
        {"scope": "x", "foreground": "#ff0000"}, {"scope": "y", "foreground": "#ff0000"},
        {"scope": "z", "foreground": "#00ff00"}]})json";
    auto scheme = test_support::load_scheme(loader, "Packages/T/T.corvane-color-scheme");
    ASSERT_FALSE(scheme->failure);
    Styler first(scheme->styler), second(scheme->styler);
    ScopeName const* x = scheme->scopes.intern("x");
    ScopeName const* y = scheme->scopes.intern("y");
    ScopeName const* z = scheme->scopes.intern("z.q");
    std::string const* source = nullptr;
    Style const* fx = first.style_for_scope(x, nullptr, &source);
    ASSERT_TRUE(source);
    EXPECT_EQ(*source, "Packages/T/T.corvane-color-scheme");
    EXPECT_EQ(fx, first.style_for_scope(y));
    EXPECT_EQ(fx, second.style_for_scope(x));
    EXPECT_NE(fx, first.style_for_scope(z));
    first.style_for_scope(nullptr, nullptr, &source);
    EXPECT_EQ(source, nullptr);
    EXPECT_EQ(describe(*first.style_for_scope(nullptr)), "fg ff000000 bg -");
    first.clear();
    EXPECT_EQ(fx, first.style_for_scope(x));

    Styler empty;
    EXPECT_EQ(describe(*empty.style_for_scope(x)), "fg ff000000 bg -");
}

}  // namespace
