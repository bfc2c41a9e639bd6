// Property values of theme rules: palette references and arrays, colour
// texts, variables at both levels, textures, modifiers, and what makes a
// theme stale.

#include <gtest/gtest.h>

#include "html/css_color.h"
#include "html/css_parser.h"
#include "tests/support/toolkit/core_ready.h"
#include "tests/ui/theme/theme_files.h"
#include "ui/theme/theme_values.h"

namespace {

// Loads themes of one rule, puts them on a probe control and reads back its tint, count, label or
// modifier; the later tests ask a theme directly whether it needs a reload. Most tests go through
// the fixture's style(), which writes a theme file with a fixed set of variables, loads it and
// optionally gives it a palette before the probe takes it. Expected colours are packed with red in
// the lowest byte and alpha in the highest, so #102030 reads 0xff302010. The test palette gives
// its entries different colours, so that reading the wrong one shows.
palette test_palette() {
    palette p;
    // Entry 0 becomes 0xff101010, entry 1 0xff202020 and so on, each opaque.
    for (int i = 0; i < palette::count; ++i) p.colors[i].rgba = 0xff000000u | (0x101010u * (i + 1));
    p.colors[palette::accent].rgba = 0xff336699;  // #996633
    return p;
}

// Each style() or tint() call replaces t, so a later needs_reload() asks the theme of the last
// call. The log in files is not cleared between calls.
struct ThemeValues : ::testing::Test {
    // The probe's properties after a theme of one rule on probe_control.
    SP<probe_control> style(std::string const& members, palette const* colors = nullptr) {
        // The members are spliced in as JSON text after "class". v1 leads to v2 and on to a
        // palette colour, and "--accent" has the same name as a palette colour on purpose.
        files.add("Packages/T/T.corvane-theme",
                  R"j({"variables": {"--accent": "#102030", "num": 4, "pal": ["accent", 0.5], "v1": "var(v2)", "v2": "var(--bluish)"},
                       "rules": [{"class": "probe_control", )j" +
                      members + "}]}");
        t = files.load("T.corvane-theme");
        if (colors) t->set_palette(*colors);
        SP<probe_control> probe = new probe_control;
        probe->set_theme(t.get());
        return probe;
    }
    uint32_t tint(std::string const& member, palette const* colors = nullptr) {
        return style("\"tint\": " + member, colors)->tint().rgba;
    }

    // Declared before t and therefore destroyed after it, because the theme was given a pointer to
    // the packages in here.
    theme_files files;
    SP<loaded_theme> t;
};

// Palette arrays have 2, 3, 5 or 6 items, and the length with the second item decides the form.
// The last check uses 4 items, which is none of them.
TEST_F(ThemeValues, palette_arrays_and_references_read_the_palette_at_each_application) {
    palette const p = test_palette();
    uint32_t const accent = p.colors[palette::accent].rgba;
    EXPECT_EQ(tint(R"j(["accent", 1.5])j", &p), accent) << "an alpha outside 0..1 leaves the colour";
    // Half of 255 is 127.5, rounded up to 128. The shift binds tighter than the |, so 128 lands in
    // the alpha byte.
    EXPECT_EQ(tint(R"j(["accent", 0.5])j", &p), (accent & 0xffffff) | 128u << 24);
    // The grey is the middle of the largest and smallest channel: (0x99 + 0x33) / 2 = 0x66.
    EXPECT_EQ(tint(R"j(["accent", "grayscale", 100])j", &p), 0xff666666u) << "no saturation left";
    EXPECT_EQ(tint(R"j(["accent", "grayscale", 101])j", &p), accent);
    // Red is (153 + 255) / 2 = 204 = 0xcc, green 178.5 rounds to 179 = 0xb3, and blue is 153 =
    // 0x99.
    EXPECT_EQ(tint(R"j(["accent", 255, 255, 255, 0.5])j", &p), 0xff99b3ccu) << "half white over #996633, halves rounded up";
    EXPECT_EQ(tint(R"j(["accent", "hsl", 0, 0, 100, 1])j", &p), 0xffffffffu) << "fully white over it";
    EXPECT_EQ(tint(R"j("var(--bluish)")j", &p), p.colors[palette::bluish].rgba);
    EXPECT_EQ(tint(R"j("var(v1)")j", &p), p.colors[palette::bluish].rgba) << "a chain ending at a palette reference";
    EXPECT_EQ(tint(R"j(["accent", 1, 2, 3])j", &p), 0u) << "other lengths are literal arrays, which a colour property "
                                                         "reads as [r, g, b]";
}

TEST_F(ThemeValues, the_texts_of_palette_arrays_evaluate_as_colour_expressions) {
    // The CSS-level text of each palette-array length, through the one
    // colour evaluator, over the default palette's accent #0000ff.
    struct row {
        char const* array;
        char const* text;
    } const rows[] = {
        {R"j(["accent", 0.5])j", "color(var(--accent) a(50%))"},
        {R"j(["accent", "grayscale", 40])j", "color(var(--accent) s(* 40%))"},
        {R"j(["accent", 255, 0, 0, 0.25])j", "color(var(--accent) blend(rgb(255,0,0) 25%))"},
        {R"j(["accent", "hsl", 120, 100, 50, 0.5])j", "color(var(--accent) blend(hsl(120, 100%, 50%) 50%))"},
        // Past the integer range the amount saturates.
        {R"j(["accent", 8.9e28])j", "color(var(--accent) a(9223372036854775807%))"},
    };
    for (row const& r : rows) {
        theme_files f;
        f.add("Packages/T/T.corvane-theme", std::string(R"j({"variables": {"v": )j") + r.array +
                                                R"j(}, "rules": [{"class": "probe_control", "tint": "color(var(v))"}]})j");
        SP<loaded_theme> theme = f.load("T.corvane-theme");
        palette defaults;
        // This is blue, the same colour as the #0000ff given to --accent for the expected side.
        // The two must agree, or the rows would differ for no fault of the arrays.
        defaults.colors[palette::accent].rgba = 0xffff0000;
        theme->set_palette(defaults);
        SP<probe_control> probe = new probe_control;
        probe->set_theme(theme.get());

        css_variables vars;
        css_declaration accent;
        accent.name = "--accent";
        ASSERT_TRUE(parse_one_css_value("#0000ff", &accent.values));
        vars.insert(&accent);
        std::vector<css_value> v;
        ASSERT_TRUE(parse_one_css_value(r.text, &v)) << r.text;
        color expected;
        ASSERT_TRUE(evaluate_css_color(v[0], &vars, &expected, 0)) << r.text;
        // Compared as packed bytes, after the evaluator's colour has been rounded to them.
        EXPECT_EQ(probe->tint().rgba, expected.to_rgba32()) << r.array;
    }
}

TEST_F(ThemeValues, colour_texts) {
    // Each digit is doubled, so #abc is aa, bb, cc with red lowest, and the fourth digit in the
    // next check is the alpha.
    EXPECT_EQ(tint(R"j("#abc")j"), 0xffccbbaau);
    EXPECT_EQ(tint(R"j("#abcd")j"), 0xddccbbaau);
    EXPECT_EQ(style(R"j("label": "#ab")j")->label(), "#ab") << "two digits stay a string";
    EXPECT_EQ(tint(R"j("grey")j"), 0xff808080u);
    EXPECT_EQ(tint(R"j("var(--accent)")j"), 0xff302010u) << "the theme's own --accent hides the palette's";
    EXPECT_EQ(tint(R"j("color(var(--accent) a(0.5))")j"), 0x80302010u) << "a literal: only theme variables";
    EXPECT_EQ(style(R"j("count": "var(num)")j")->count(), 4);
    EXPECT_EQ(tint(R"j("color(var(num))")j"), 0u) << "a number is no CSS variable";
}

TEST_F(ThemeValues, an_expression_over_the_palette_is_computed_and_marks_its_colours_used) {
    palette p = test_palette();
    // Computing this expression is what marks bluish as used, so it has to come before the reload
    // checks.
    EXPECT_EQ(tint(R"j("color(var(--bluish) a(0.5))")j", &p), (p.colors[palette::bluish].rgba & 0xffffff) | 128u << 24);
    EXPECT_FALSE(t->needs_reload(nullptr));
    palette unused = p;
    unused.colors[palette::redish].rgba = 0xff0000ff;
    t->set_palette(unused);
    EXPECT_FALSE(t->needs_reload(nullptr)) << "an unused colour changed";
    // Starts from the palette set last, so bluish is the only colour that differs between the two
    // calls.
    palette used = unused;
    used.colors[palette::bluish].rgba = 0xff00ff00;
    t->set_palette(used);
    EXPECT_TRUE(t->needs_reload(nullptr)) << "a used colour changed";
}

TEST_F(ThemeValues, a_chain_of_33_variables_refers_to_itself_and_32_resolve) {
    // With 32, the rule's "var(v1)" and the references in v1 to v31 make 32 lookups and reach the
    // 5. With 33 there is one more, and it fails. No variable here really names itself: the
    // message is also how an overlong chain is reported.
    for (int depth : {32, 33}) {
        theme_files f;
        std::string vars;
        // The member's own "var(" string is the first of the chain.
        for (int i = 1; i < depth; ++i) vars += "\"v" + std::to_string(i) + "\": \"var(v" + std::to_string(i + 1) + ")\", ";
        vars += "\"v" + std::to_string(depth) + "\": 5";
        f.add("Packages/T/T.corvane-theme", R"j({"variables": {)j" + vars +
                                                R"j(}, "rules": [{"class": "probe_control", "count": "var(v1)"}]})j");
        SP<loaded_theme> theme = f.load("T.corvane-theme");
        SP<probe_control> probe = new probe_control;
        probe->set_theme(theme.get());
        if (depth == 32) {
            EXPECT_EQ(probe->count(), 5);
            EXPECT_TRUE(f.errors().empty());
        } else {
            // An assertion, because the next line reads element 0. That line compares only the
            // start of the message.
            ASSERT_EQ(f.errors().size(), 1u);
            EXPECT_EQ(f.errors()[0].rfind("the variable \"v33\" refers to itself", 0), 0u) << f.errors()[0];
        }
    }
}

TEST_F(ThemeValues, background_modifiers_keep_their_canonical_text) {
    EXPECT_EQ(style(R"j("background_modifier": "l(+  10%)")j")->background_modifier(), "l(+ 10%)");
    EXPECT_EQ(style(R"j("background_modifier": "")j")->background_modifier(), "");
    SP<probe_control> dropped = style(R"j("background_modifier": "nonsense(")j");
    EXPECT_EQ(dropped->background_modifier(), "") << "dropped without a message";
    // The log covers all three loads of this test, so none of the modifiers left an error.
    EXPECT_TRUE(files.errors().empty());
}

// Each part uses a new theme, since a theme remembers which inputs were read and whether they
// changed.
TEST_F(ThemeValues, font_inputs_decide_a_reload) {
    SP<loaded_theme> theme = new loaded_theme(&files.packages);
    theme->set_font_size(12);
    EXPECT_FALSE(theme->needs_reload(nullptr)) << "the size was not read";
    // This read makes the size count: setting 12 again changes nothing, but 13 then calls for a
    // reload.
    EXPECT_EQ(theme->font_size(), 12);
    theme->set_font_size(12);
    EXPECT_FALSE(theme->needs_reload(nullptr));
    theme->set_font_size(13);
    EXPECT_TRUE(theme->needs_reload(nullptr));

    SP<loaded_theme> options = new loaded_theme(&files.packages);
    EXPECT_EQ(options->font_options(), 0u);
    options->set_font_options(4);
    EXPECT_FALSE(options->needs_reload(nullptr)) << "the first options after -1";
    EXPECT_EQ(options->font_options(), 4u);
    options->set_font_options(4);
    EXPECT_FALSE(options->needs_reload(nullptr));
    options->set_font_options(8);
    EXPECT_TRUE(options->needs_reload(nullptr));

    SP<loaded_theme> face = new loaded_theme(&files.packages);
    face->set_font_face("");
    // An empty face reads as "Monospace", and having been read, it makes the change to "Serif"
    // count.
    EXPECT_EQ(face->font_face(), "Monospace");
    EXPECT_FALSE(face->needs_reload(nullptr));
    face->set_font_face("Serif");
    EXPECT_TRUE(face->needs_reload(nullptr));
}

TEST_F(ThemeValues, a_changed_file_icon_theme_list_needs_a_reload) {
    SP<settings> s = new settings;
    s->set("file_icon_theme", value("Icons.corvane-file-icons"));
    // No such file was added, yet the load still records the icon theme setting that the later
    // settings are compared with.
    SP<loaded_theme> theme = files.load("None.corvane-theme", s);
    EXPECT_FALSE(theme->needs_reload(s.get()));
    value list;
    list.set_array().push_back(value("Icons.corvane-file-icons"));
    SP<settings> same = new settings;
    same->set("file_icon_theme", std::move(list));
    EXPECT_FALSE(theme->needs_reload(same.get())) << "a string is a list of one";
    SP<settings> other = new settings;
    other->set("file_icon_theme", value("Other.corvane-file-icons"));
    EXPECT_TRUE(theme->needs_reload(other.get()));
}

TEST_F(ThemeValues, a_palette_variable_keeps_its_first_colour) {
    palette p = test_palette();
    SP<loaded_theme> theme = new loaded_theme(&files.packages);
    theme->set_palette(p);
    css_declaration const* first = theme->variables().find("--redish");
    // Without this, two failed lookups would both give null and pass the pointer comparison below.
    ASSERT_TRUE(first);
    palette q = p;
    q.colors[palette::redish].rgba = 0xff0000ff;
    theme->set_palette(q);
    EXPECT_EQ(theme->variables().find("--redish"), first);
    // palette_color counts from 1, hence the + 1. The indexes 0 and 12 lie outside the palette and
    // give 0.
    EXPECT_EQ(theme->palette_color(palette::redish + 1), 0xff0000ffu) << "the palette itself is the new one";
    EXPECT_EQ(theme->palette_color(0), 0u);
    EXPECT_EQ(theme->palette_color(12), 0u);
}

}  // namespace
