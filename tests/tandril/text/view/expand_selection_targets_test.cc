// The units that selections grow to: words, the four line units, brackets
// (kinds, strings and comments), the smaller of scope and brackets,
// indentation blocks and tags, over the team-written "Para" and "Markup"
// syntaxes. Each case
// applies its unit again and again and lists the selections in turn.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tandril/text/view/expand_to_brackets.h"
#include "tandril/text/view/expand_to_indentation.h"
#include "tandril/text/view/expand_to_lines.h"
#include "tandril/text/view/expand_to_scope_or_brackets.h"
#include "tandril/text/view/expand_to_tags.h"
#include "tandril/text/view/expand_to_words.h"
#include "tests/tandril/text/view/paragraph_view.h"

namespace {

using paragraph_testing::paragraph_view;

// Applies each selection unit over and over to small marked-up texts and compares the selected
// text after every application. A chain_case joins a unit, a text and the results expected in
// turn. The Chains test builds one paragraph_view per case and keeps it for all the steps, so each
// step grows the selection that the step before it left. The other two tests cover what selected
// text alone cannot show: where a caret stays, and which single characters count as brackets.
struct unit {
    char const* name;
    std::function<void(TextBufferView&)> expand;
};

unit const words{"word", expand_to_words};
unit const full_lines{"line", expand_to_full_lines};
unit const lines_upwards{"line_prev", expand_to_lines_upwards};
unit const lines_without_eol{"line_without_eol", expand_to_lines_without_eol};
unit const selected_lines{"line_strict", expand_to_selected_lines};
unit const scope_or_brackets{"scope", expand_to_scope_or_brackets};
unit const indentation{"indentation", expand_to_indentation};
unit const tags{"tag", expand_to_tags};
// The lambda outlives this call inside the std::function, so it holds `kinds` by value; a
// reference would dangle.
unit brackets(uint32_t kinds) {
    return {"brackets", [kinds](TextBufferView& view) { expand_to_brackets_all(view, kinds); }};
}
// The four kind bits together, 1 + 2 + 4 + 8: parentheses, square, curly and angle brackets, as
// the bracket cases further down use them.
uint32_t const all_kinds = 15;

struct chain_case {
    char const* name;
    unit expand;
    char const* text;  // "|" a caret, "«" "»" a selection
    // Several selections are joined by "|", and a caret contributes nothing, so "|xy" means a
    // caret followed by a selected "xy". Repeating the last entry checks that the unit has nothing
    // further to grow to.
    std::vector<char const*> steps;  // the selected text after each step
    char const* syntax = "Para";
};

// The units are copied in here during dynamic initialization, so this table must stay below their
// definitions. Brackets and tags climb differently: from "(a, b)" the bracket chain goes straight
// to "(f(a, b))" without stopping at the contents "f(a, b)", while the tag chain does stop at
// "z<b>xy</b>" before it takes in the outer element.
std::vector<chain_case> const chain_cases = {
    {"caret_in_a_word", words, "hello wo|rld again", {"world"}},
    {"parts_of_two_words", words, "hel«lo wo»rld again", {"hello world"}},
    {"two_carets", words, "ab|c d|ef", {"abc|def"}},

    {"line_twice_is_the_same", full_lines, "ab\nc|d\nef", {"cd\n", "cd\n"}},
    {"line_over_two_lines", full_lines, "ab\nc«d\ne»f", {"cd\nef"}},
    {"line_prev_keeps_going_up", lines_upwards, "ab\ncd\ne|f", {"ef", "cd\nef", "ab\ncd\nef", "ab\ncd\nef"}},
    {"line_without_eol", lines_without_eol, "ab\nc«d\ne»f\n", {"cd\nef", "cd\nef"}},
    {"line_without_eol_of_a_whole_line", lines_without_eol, "ab\n«cd\n»ef", {"cd"}},
    {"line_strict_ends_after_a_newline", selected_lines, "ab\n«cd\n»ef", {"cd\n"}},
    {"line_strict_inside_lines", selected_lines, "a«b\nc»d\nef", {"ab\ncd\n"}},

    {"call_inside_then_pair_then_outer", brackets(all_kinds), "g(f(a|, b))",
     {"a, b", "(a, b)", "(f(a, b))", "(f(a, b))"}},
    {"string_brackets_ignored", brackets(all_kinds), "f(\"(x|)\", y)", {"\"(x)\", y"}},
    {"comment_brackets_ignored", brackets(all_kinds), "f(a /* ) */, |b)", {"a /* ) */, b"}},
    {"only_square_brackets", brackets(2), "[a(b|)c]", {"a(b)c", "[a(b)c]"}},
    {"only_parentheses", brackets(1), "[a(b|)c]", {"b", "(b)"}},
    {"no_pair_keeps_the_caret", brackets(all_kinds), "a|b", {""}},
    {"selection_across_a_pair", brackets(all_kinds), "{a «b(c»d) e}", {"a b(cd) e"}},

    {"scope_string_smaller_than_brackets", scope_or_brackets, "f(\"ab|c\", d)", {"\"abc\""}},
    {"scope_word_smaller_than_brackets", scope_or_brackets, "f(a, bb|b)", {"bbb"}},
    {"brackets_smaller_than_scope", scope_or_brackets, "f(a, | b)", {"a,  b"}},
    {"scope_ignores_brackets_in_strings", scope_or_brackets, "f(\"(a|)\")", {"\"(a)\""}},

    {"indentation_block", indentation, "a\n\tb\n\t|c\n\t\td\ne", {"\tb\n\tc\n\t\td\n"}},
    {"indentation_of_the_anchor_line", indentation, "a\n\tb\n\t\t|c\n\t\td\n\te", {"\t\tc\n\t\td\n"}},
    {"indentation_level_zero_unchanged", indentation, "a|\n\tb\n", {""}},

    {"tag_contents_element_then_outer_contents", tags, "<a>z<b>x|y</b></a>",
     {"xy", "<b>xy</b>", "z<b>xy</b>", "<a>z<b>xy</b></a>", "<a>z<b>xy</b></a>"}, "Markup"},
    {"tag_only_where_there_is_one", tags, "a|b <b>x|y</b>", {"|xy"}, "Markup"},
    {"tag_none_leaves_the_selection", tags, "a«b»c <b>", {"b"}, "Markup"},
};

TEST(ExpandSelectionTargetsTest, Chains) {
    for (chain_case const& c : chain_cases) {
        paragraph_view v(c.text, c.syntax);
        // Set before the first step, so the cases indented with tabs run under a known tab size.
        v.set("tab_size", value::make_int(4));
        for (size_t i = 0; i < c.steps.size(); ++i) {
            c.expand.expand(*v.view);
            EXPECT_EQ(v.selected(), c.steps[i]) << c.name << " (" << c.expand.name << ") step " << i + 1;
        }
    }
}

TEST(ExpandSelectionTargetsTest, NoPairLeavesTheCaretWhereItWas) {
    paragraph_view v("ab|c (d)");
    expand_to_brackets_all(*v.view, all_kinds);
    // Asserted, because the next line indexes the set.
    ASSERT_EQ(v.view->selection().size(), 1u);
    // An empty selected text would look the same anywhere, so the offset is checked: the caret
    // stands after "ab", at 2.
    EXPECT_EQ(v.view->selection()[0], SelectionRegion(2, 2));
}

struct bracket_test_case {
    char const* text;  // the point asked about is "|"
    uint32_t kinds;
    bool open;
    bool close;
};

// The point is the character just after the bar: in "(a|)" it is 2, the closing parenthesis. In
// "a|" it is the end of the text, where both answers must be false. A bracket outside the mask, or
// inside a string or comment, is neither open nor close.
bracket_test_case const bracket_test_cases[] = {
    {"|(a)", 1, true, false},     {"(a|)", 1, false, true},        {"|(a)", 2, false, false},
    {"|[a]", 2, true, false},     {"|{a}", 4, true, false},        {"|<a>", 8, true, false},
    {"\"|(\"", 15, false, false}, {"/* |) */", 15, false, false}, {"a|", 15, false, false},
};

TEST(ExpandSelectionTargetsTest, BracketCharacters) {
    for (bracket_test_case const& c : bracket_test_cases) {
        paragraph_view v(c.text);
        int64_t const point = v.view->selection()[0].b;
        EXPECT_EQ(is_open_bracket(*v.view, c.kinds, point), c.open) << c.text;
        EXPECT_EQ(is_close_bracket(*v.view, c.kinds, point), c.close) << c.text;
    }
}

}  // namespace
