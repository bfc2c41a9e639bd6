// What one paint of the text area hands the renderer: the bracket pair,
// the named region sets with their colours, the occurrences of the selected
// word and the flags.

#include "tandril/text/view/draw_text_area.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tandril/text/syntax/syntax_loader.h"
#include "tests/support/memory_resource_loader.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/view/view_drawing_fixture.h"

namespace {

using view_drawing_testing::drawing_view;
using view_drawing_testing::u32;

token_draw_request const& paint(drawing_view& v, bool focused = true) {
    draw_text_area(*v.view, nullptr, {0, 0, 100, 100}, focused);
    return v.recorder().last_draw();
}

// The brackets sit at 1 and 5, and the pair ends after the closing one. A caret on either side of
// a bracket counts, so 1, 2, 5 and 6 mark the pair without content matching, while 3 and 4 need
// it. Caret 0 is outside and touches neither bracket, so it marks nothing even with it.
TEST(draw_text_area, marks_a_bracket_pair_only_at_its_ends_unless_contents_are_matched) {
    // "f(abc)": the pair is {1, 6}.
    struct case_ {
        int64_t caret;
        bool content;
        SelectionRegion expected;
    };
    SelectionRegion const pair(1, 6), none(-1, -1);
    case_ const cases[] = {
        {1, false, pair}, {2, false, pair}, {3, false, none}, {4, false, none}, {5, false, pair},
        {6, false, pair}, {3, true, pair},  {4, true, pair},  {0, true, none},
    };
    drawing_view v("f(abc) x");
    for (case_ const& c : cases) {
        v.view->style.match_brackets_content = c.content;
        v.select({{c.caret, c.caret}});
        EXPECT_EQ(paint(v).bracket_region, c.expected) << "caret " << c.caret << " content " << c.content;
    }
}

// A caret at 2 marks the pair in the test above, so each step has one reason to mark nothing: a
// selection that isn't empty, a second caret at 7, or the setting. The last step goes back to the
// single caret to leave only the setting.
TEST(draw_text_area, marks_no_bracket_pair_for_a_selection_several_carets_or_when_off) {
    drawing_view v("f(abc) x");
    v.select({{2, 3}});
    EXPECT_EQ(paint(v).bracket_region, SelectionRegion(-1, -1));
    v.select({{2, 2}, {7, 7}});
    EXPECT_EQ(paint(v).bracket_region, SelectionRegion(-1, -1));
    v.select({{2, 2}});
    v.view->style.match_brackets = false;
    EXPECT_EQ(paint(v).bracket_region, SelectionRegion(-1, -1));
}

// A markup syntax written for these tests: tags are "meta.tag" from "<" to
// ">", with their punctuation and names scoped.
char const markup_syntax[] = R"(%YAML 1.2
---
name: Markup
scope: text.markup
contexts:
  main:
    - match: '<'
      scope: punctuation.definition.tag.begin.markup
      push: tag
  tag:
    - meta_scope: meta.tag.markup
    - match: '[A-Za-z]+'
      scope: entity.name.tag.markup
    - match: '>'
      scope: punctuation.definition.tag.end.markup
      pop: true
)";

// The order of the members matters: syntaxes keeps a pointer to resources, and the buffer in v
// uses a syntax that came from syntaxes. Members are destroyed in reverse, so the view goes first
// and what it relies on last.
struct markup_view {
    explicit markup_view(std::string const& text) : v(text) {
        resources.files["Packages/Markup/Markup.corvane-syntax"].bytes = markup_syntax;
        v.buffer->set_syntax(syntaxes.get_syntax(substring("Packages/Markup/Markup.corvane-syntax")));
    }
    test_support::memory_resource_loader resources;
    SyntaxLoader syntaxes{&resources};
    drawing_view v;
};

// The caret can be in either tag of a pair: 2 is in the opening a tag and 12 in the closing one,
// and both give the same regions. Slot 0 is the opening name and slot 1 the closing one. They
// cover the name without the slash: </a> starts at 10 and its name is {12, 13}.
TEST(draw_text_area, marks_the_names_of_the_tag_pair_around_a_caret_inside_a_tag) {
    //                      0         1         2         3
    //                      0123456789012345678901234567890123456
    markup_view m("<a><b>text</a> <div>x</div> plain <p>");
    SelectionRegion const none(-1, -1);
    struct case_ {
        int64_t caret;
        bool match_tags;
        SelectionRegion opening, closing;
    };
    case_ const cases[] = {
        // The unclosed b is passed over: the a tags pair.
        {2, true, {1, 2}, {12, 13}},
        {12, true, {1, 2}, {12, 13}},
        {17, true, {16, 19}, {23, 26}},
        {2, false, none, none},
        // Between tags, even inside a pair, and in a tag without a partner.
        {7, true, none, none},
        {20, true, none, none},
        {30, true, none, none},
        {36, true, none, none},
    };
    for (case_ const& c : cases) {
        m.v.view->style.match_tags = c.match_tags;
        m.v.select({{c.caret, c.caret}});
        token_draw_request const& request = paint(m.v);
        EXPECT_EQ(request.tag_name_regions[0], c.opening) << c.caret;
        EXPECT_EQ(request.tag_name_regions[1], c.closing) << c.caret;
    }
    // Carets 2 and 17 each mark a pair alone, so it is their number that leaves the slot empty.
    m.v.view->style.match_tags = true;
    m.v.select({{2, 2}, {17, 17}});
    EXPECT_EQ(paint(m.v).tag_name_regions[0], none);
}

TEST(draw_text_area, passes_the_view_state_as_flags) {
    drawing_view v("text");
    // tabs_kept is the reverse of this setting: it has to be true here for the flags to be exactly
    // 0, and turning it off below adds the flag.
    v.set("translate_tabs_to_spaces", value::make_bool(true));
    EXPECT_EQ(paint(v, false).flags, 0u);
    EXPECT_EQ(paint(v, true).flags, token_draw_flags::focused);
    v.view->overwrite = true;
    v.view->find_matches_selection = true;
    v.view->zoom_level = 0.25f;
    v.set("translate_tabs_to_spaces", value::make_bool(false));
    EXPECT_EQ(paint(v, false).flags, token_draw_flags::overwrite | token_draw_flags::find_matches_selection |
                                         token_draw_flags::zoomed | token_draw_flags::tabs_kept);
}

// The set a paint drew for each key, by key; the items come in key order.
struct drawn_set {
    region_draw_item item;
    Style style;
    SelectionSet regions;
};

// Paints once and joins the recorder's parallel lists by index, item i with style i and regions i.
// The results are copies, so they stay as they are when a test paints again.
std::vector<drawn_set> drawn_sets(drawing_view& v) {
    token_draw_request const& request = paint(v);
    std::vector<drawn_set> sets;
    for (size_t i = 0; i < request.items.size(); ++i)
        sets.push_back({request.items[i], v.recorder().last_item_styles()[i], v.recorder().last_item_regions()[i]});
    return sets;
}

// Each case paints a new view with one set. In the mixed fill 0xff0808c7 the low byte is three
// quarters of 0xff, 191, plus a quarter of 0x20, 8, which makes 199 or 0xc7. The next two bytes
// are 0 in the scope's background and keep just the 8. Find area colours win over highlight
// colours, and a stippled underline over a solid one. With the highlight flag a set is drawn even
// though its scope is empty.
TEST(draw_text_area, colours_each_kind_of_region_set) {
    // Scheme background 0xff202020; highlight 0xff00c0c0; find area 0xff0080ff.
    struct case_ {
        char const* scope;
        uint32_t flags;
        bool fill, fill_with_style, outline;
        uint32_t fill_color, outline_color;
        uint8_t underline;
    };
    case_ const cases[] = {
        // "region." scopes fill and outline in the scope's foreground.
        {"region.redish", 0, true, false, true, 0xff0000ffu, 0xff0000ffu, 0},
        // A scope with a background: outlined in it, filled with three
        // quarters of it and a quarter of the scheme background.
        {"markup.changed", 0, true, true, true, 0xff0808c7u, 0xff0000ffu, 0},
        {"markup.changed", region_no_fill, false, false, true, 0xff0000ffu, 0xff0000ffu, 0},
        // Without a background the foreground is what fills and outlines it.
        {"string", 0, true, true, true, 0xff00ff00u, 0xff00ff00u, 0},
        {"string", region_no_fill | region_no_outline, false, false, false, 0xff00ff00u, 0xff00ff00u, 0},
        {"string", region_highlight_colors | region_squiggly_underline, true, true, true, 0xff00c0c0u, 0xff00c0c0u,
         2},
        {"string", region_find_area_colors | region_highlight_colors | region_solid_underline, true, true, true,
         0xff0080ffu, 0xff0080ffu, 1},
        {"", region_highlight_colors | region_stippled_underline | region_solid_underline, true, true, true,
         0xff00c0c0u, 0xff00c0c0u, 3},
    };
    for (case_ const& c : cases) {
        drawing_view v("one two three");
        v.add_scope_rule("region.redish", 0xff0000ffu);
        v.add_scope_rule("markup.changed", 0xff00ff00u, 0xff0000ffu);
        v.add_scope_rule("string", 0xff00ff00u);
        v.add_regions("set", c.scope, c.flags, {{0, 3}});
        std::vector<drawn_set> const sets = drawn_sets(v);
        ASSERT_EQ(sets.size(), 1u) << c.scope << " " << c.flags;
        region_draw_item const& item = sets[0].item;
        EXPECT_EQ(item.fill, c.fill) << c.scope << " " << c.flags;
        EXPECT_EQ(item.fill_with_style, c.fill_with_style) << c.scope << " " << c.flags;
        EXPECT_EQ(item.outline, c.outline) << c.scope << " " << c.flags;
        EXPECT_EQ(item.fill_color, c.fill_color) << std::hex << c.scope << " " << c.flags;
        EXPECT_EQ(item.outline_color, c.outline_color) << std::hex << c.scope << " " << c.flags;
        EXPECT_EQ(item.underline, c.underline) << c.scope << " " << c.flags;
        EXPECT_EQ(sets[0].regions, SelectionSet(SelectionRegion(0, 3)));
    }
}

// Two of the six sets are drawn. The others fall out for being hidden, having no regions, having
// an empty scope text, or having no scope set at all.
TEST(draw_text_area, draws_sets_with_a_scope_in_key_order_and_skips_the_others) {
    drawing_view v("one two three");
    v.add_scope_rule("string", 0xff00ff00u);
    v.add_regions("drawn first", "string", region_draw_empty, {{4, 4}});
    v.add_regions("hidden", "string", region_hidden, {{0, 3}});
    v.add_regions("empty set", "string", 0, {});
    v.add_regions("no scope text", "", 0, {{0, 3}});
    v.add_regions("drawn second", "string", region_empty_as_overwrite, {{8, 13}});
    // Written straight into the view's sets, so nothing but the regions is given and the scope
    // stays at its default.
    v.view->regions()[v.buffer->region_key_atoms().intern32(substring("no scope"))].regions =
        SelectionSet(SelectionRegion(0, 1));
    std::vector<drawn_set> const sets = drawn_sets(v);
    ASSERT_EQ(sets.size(), 2u);
    // Keys are atoms interned in the order the sets were added.
    EXPECT_EQ(sets[0].regions, SelectionSet(SelectionRegion(4, 4)));
    EXPECT_TRUE(sets[0].item.draw_empty);
    EXPECT_FALSE(sets[0].item.empty_as_overwrite);
    EXPECT_EQ(sets[1].regions, SelectionSet(SelectionRegion(8, 13)));
    // region_draw_empty was not given for this set: region_empty_as_overwrite brings it along.
    EXPECT_TRUE(sets[1].item.draw_empty);
    EXPECT_TRUE(sets[1].item.empty_as_overwrite);
}

// At 0.25 region_not_on_minimap drops the set altogether, while region_no_fill is overridden and
// the set is filled. At zoom 1 the first flag changes nothing and the second does leave the fill
// off.
TEST(draw_text_area, at_minimap_zoom_skips_sets_kept_off_it_and_fills_unfilled_ones) {
    struct case_ {
        float zoom;
        uint32_t flags;
        bool drawn;
        bool filled;
    };
    case_ const cases[] = {
        {1.0f, region_not_on_minimap, true, true},  {0.25f, region_not_on_minimap, false, false},
        {1.0f, region_no_fill, true, false},        {0.25f, region_no_fill, true, true},
        {0.25f, 0, true, true},
    };
    for (case_ const& c : cases) {
        drawing_view v("one two three");
        v.add_regions("set", "string", c.flags, {{0, 3}});
        v.view->zoom_level = c.zoom;
        std::vector<drawn_set> const sets = drawn_sets(v);
        ASSERT_EQ(sets.size(), c.drawn ? 1u : 0u) << c.zoom << " " << c.flags;
        if (c.drawn) {
            EXPECT_EQ(sets[0].item.fill, c.filled) << c.zoom << " " << c.flags;
        }
    }
}

// The flags are those of the bookmarks in the gutter test: region_hidden leaves the set out here,
// but its icons still show there.
TEST(draw_text_area, a_bookmark_draws_nothing_in_the_text_area) {
    drawing_view v("one\ntwo\n");
    v.add_regions("bookmarks", "region.bluish", region_persistent | region_hidden, {{4, 4}}, "bookmark");
    EXPECT_TRUE(paint(v).items.empty());
}

// The occurrence item of a paint: the one drawn in the highlight colour
// last, after the region sets (none here).
std::vector<SelectionRegion> outlined_occurrences(drawing_view& v) {
    std::vector<drawn_set> const sets = drawn_sets(v);
    if (sets.empty()) return {};
    // This can't be an ASSERT, which returns without a value and so doesn't compile in a function
    // that returns a vector. The empty case has returned already, so sets[0] exists even when the
    // count is wrong.
    EXPECT_EQ(sets.size(), 1u);
    EXPECT_TRUE(sets[0].item.outline);
    EXPECT_EQ(sets[0].item.outline_color, 0xff00c0c0u);
    return sets[0].regions.regions();
}

// The selected foo is left out of its own list, and the one in food is no whole word. A hyphen and
// a line break end a word as a space does, so 17, 21 and 25 count. {11, 8} is selected backwards
// and works the same way; bar occurs once, so its list is empty.
TEST(draw_text_area, a_selected_whole_word_outlines_its_other_occurrences) {
    //                   0         1         2
    //                   0123456789012345678901234567
    drawing_view v("foo bar foo food foo-foo\nfoo");
    struct case_ {
        SelectionRegion selected;
        std::vector<SelectionRegion> outlined;
    };
    case_ const cases[] = {
        {{0, 3}, {{8, 11}, {17, 20}, {21, 24}, {25, 28}}},
        {{11, 8}, {{0, 3}, {17, 20}, {21, 24}, {25, 28}}},
        {{4, 7}, {}},
        // Part of a word, and a word with a space.
        {{0, 2}, {}},
        {{12, 15}, {}},
        {{0, 4}, {}},
    };
    for (case_ const& c : cases) {
        v.select({c.selected});
        EXPECT_EQ(outlined_occurrences(v), c.outlined) << c.selected.a << " " << c.selected.b;
    }
}

TEST(draw_text_area, occurrences_follow_edits_and_stay_with_several_selections) {
    drawing_view v("foo bar foo");
    v.select({{0, 3}});
    EXPECT_EQ(outlined_occurrences(v), (std::vector<SelectionRegion>{{8, 11}}));
    // The selection isn't set again, so the new word at 12 shows that the occurrences are brought
    // up to date after an edit alone.
    v.buffer->insert(11, u32(" foo"), true, false);
    EXPECT_EQ(outlined_occurrences(v), (std::vector<SelectionRegion>{{8, 11}, {12, 15}}));
    // Several regions keep the word of the last single selection.
    v.select({{4, 4}, {5, 5}});
    // The carets are inside bar, but foo is still the word. {0, 3} is no longer selected, so it is
    // now outlined with the others.
    EXPECT_EQ(outlined_occurrences(v), (std::vector<SelectionRegion>{{0, 3}, {8, 11}, {12, 15}}));
}

TEST(draw_text_area, no_occurrences_while_find_highlights_exist_or_when_off) {
    drawing_view v("foo bar foo");
    v.select({{0, 3}});
    v.view->style.match_selection = false;
    EXPECT_TRUE(paint(v).items.empty());
    v.view->style.match_selection = true;
    // Shows that this selection does give an item, so the empty list below can only come from the
    // find set.
    ASSERT_FALSE(paint(v).items.empty());
    // An empty "find" set still counts.
    v.view->regions()[region_key_find];
    EXPECT_TRUE(paint(v).items.empty());
}

// Each row starts with alpha, and the selected one on row 0 is out of view. Of the other 39, only
// those on rows 20 to 24 are expected. At normal zoom occurrences are outlines without a fill; at
// 0.5 they are filled.
TEST(draw_text_area, occurrences_are_outlined_only_in_the_visible_text_and_filled_at_minimap_zoom) {
    std::string text;
    for (int row = 0; row < 40; ++row) text += "alpha beta\n";
    drawing_view v(text);
    v.select({{0, 5}});
    v.show_rows(20, 5);
    std::vector<drawn_set> sets = drawn_sets(v);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_FALSE(sets[0].item.fill);
    std::vector<int64_t> rows;
    for (SelectionRegion const& r : sets[0].regions) rows.push_back(v.buffer->row_col(r.a).row);
    EXPECT_EQ(rows, (std::vector<int64_t>{20, 21, 22, 23, 24}));
    v.view->zoom_level = 0.5f;
    sets = drawn_sets(v);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_TRUE(sets[0].item.fill);
}

// Random texts of short words: every other whole occurrence of the
// selected word, as Python's regular expressions find it, is outlined.
TEST(draw_text_area, outlined_occurrences_agree_with_python_word_boundaries) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 is not installed";
    std::mt19937 random(31);
    char const* const words[] = {"ab", "abc", "b", "ba", "a1", "abab", "c"};
    char const* const gaps[] = {" ", ".", "-", "\n", ", ", "::"};
    for (int round = 0; round < 20; ++round) {
        std::string text;
        std::vector<SelectionRegion> spans;
        int const count = 5 + static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i) {
            // A gap goes before every word but the first, so neighbours never join and each span
            // is a whole word.
            if (i) text += gaps[random() % std::size(gaps)];
            std::string const word = words[random() % std::size(words)];
            // Taken before the word is added, while text.size() is still its start. The texts are
            // plain ASCII, so these byte offsets match Python's character offsets.
            spans.push_back({static_cast<int64_t>(text.size()), static_cast<int64_t>(text.size() + word.size())});
            text += word;
        }
        SelectionRegion const selected = spans[random() % spans.size()];
        std::string const word = text.substr(static_cast<size_t>(selected.a), static_cast<size_t>(selected.size()));
        // Python prints each match as start-end with spaces between, leaving out the one that
        // starts at the selection. With no match it prints an empty line, which equals an empty
        // got with its newline.
        std::string const expected = test_support::run_python(
            "import re, sys\n"
            "text, word, a = sys.stdin.read(), sys.argv[1], int(sys.argv[2])\n"
            "print(' '.join('%d-%d' % m.span() for m in re.finditer(r'\\b' + re.escape(word) + r'\\b', text)"
            " if m.start() != a))\n",
            text, {word, std::to_string(selected.a)});
        drawing_view v(text);
        v.select({selected});
        std::ostringstream got;
        for (SelectionRegion const& r : outlined_occurrences(v)) got << (got.tellp() ? " " : "") << r.a << "-" << r.b;
        EXPECT_EQ(got.str() + "\n", expected) << text << " / " << word;
    }
}

}  // namespace
