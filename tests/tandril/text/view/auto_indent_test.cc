// Indentation from the lines above, over a buffer with the team-written
// demo syntax and its meta information: a new line's indentation, the
// removal of one level, reindenting selected lines (and reaching a fixed
// point), and indentation levels and blocks.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/settings.h"
#include "core/utf_conversions.h"
#include "core/value.h"
#include "render/mock_fonts.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/auto_indent.h"
#include "tandril/text/view/indentation_level.h"
#include "tandril/text/view/reindent_lines.h"
#include "tests/support/hex_text.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/syntax/preferences_files.h"
#include "tests/tandril/text/view/demo_syntax_view.h"

namespace {

std::u32string u32(std::string const& text) { return convert_utf8_to_utf32(substring(text)); }
std::string utf8(std::u32string const& text) { return convert_utf32_to_utf8(u32substring(text)); }

struct demo_view : demo_syntax_view {
    // The settings the rules read are pinned after the base has built the buffer, so the expected
    // texts do not hang on defaults. A test may set them again afterwards, as the table test does
    // with indent_to_bracket.
    explicit demo_view(std::string const& text, bool with_store = true) : demo_syntax_view(u32(text), with_store) {
        set("tab_size", value::make_int(4));
        set("smart_indent", value::make_bool(true));
        set("indent_to_bracket", value::make_bool(false));
        set("translate_tabs_to_spaces", value::make_bool(false));
    }

    std::string text() const { return utf8(buffer->text()); }
    int64_t last_line_start() const { return buffer->line_start(buffer->size()); }
};

// Each indentation is worked out by hand from the rules: the nearest
// counting line above, the brackets on it and the demo's patterns
// (a line that is "{" increases, a leading "}" decreases, "if (...)" indents
// the next line only, a leading "{" stops that, "#" lines are unindented;
// parentheses count, square brackets do not).
struct new_line_case {
    char const* name;
    char const* text;  // the last line is the one asked about
    bool indent_to_bracket;
    char const* expected;
};

// With indent_to_bracket, "call(a," puts the next line at column 5, just after the parenthesis,
// hence five spaces; without it the line gets one tab. In the case that takes a level off, the
// line above stands at two tabs and the leading brace removes one.
new_line_case const new_line_cases[] = {
    {"first_line_keeps_its_own", "  x", false, "  "},
    {"plain_line_copies", "\tfoo\n", false, "\t"},
    {"lone_open_brace_adds_a_tab", "\tfoo\n{\n", false, "\t"},
    {"closing_brace_after_opening_stays", "{\n}", false, ""},
    {"closing_brace_takes_a_level_off", "\tfoo {\n\t\tbar\n\t\t}", false, "\t"},
    {"open_parenthesis_to_the_column_after_it", "call(a,\n", true, "     "},
    {"open_parenthesis_without_bracket_column", "call(a,\n", false, "\t"},
    {"open_square_bracket_does_not_count", "list[a,\n", true, ""},
    {"parenthesis_in_comment_does_not_count", "foo # (\n", true, ""},
    {"one_line_indent_after_if", "if (x)\n", false, "\t"},
    {"one_line_indent_ends", "if (x)\n\tfoo\n", false, ""},
    {"brace_after_if_is_not_indented", "if (x)\n{", false, ""},
    {"closing_parenthesis_refers_to_the_opening_line", "foo(a,\n     b)\n", true, ""},
    {"unindented_lines_are_skipped", "{\n#c\n", false, "\t"},
    {"unindented_line_keeps_its_own", "\tfoo\n  # x", false, "  "},
    {"blank_lines_are_skipped", "\tfoo\n\n  \n", false, "\t"},
};

class new_line_indentation : public testing::TestWithParam<new_line_case> {};

TEST_P(new_line_indentation, follows_the_lines_above) {
    new_line_case const& c = GetParam();
    demo_view v(c.text);
    v.set("indent_to_bracket", value::make_bool(c.indent_to_bracket));
    // Asking at the end of the text asks about the last line, whose own characters count too: a
    // leading "}" or "{" there changes the answer. The last argument says that the user is typing.
    EXPECT_EQ(utf8(auto_indent_for(*v.view, v.buffer->size(), true)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(cases, new_line_indentation, testing::ValuesIn(new_line_cases),
                         [](auto const& info) { return std::string(info.param.name); });

// The same text is asked about twice, so only the typing argument can account for the tab: "case
// x:" raises the next line when lines are reindented in bulk, not while typing.
TEST(auto_indent, batch_patterns_count_only_when_not_typing) {
    demo_view v("case x:\n");
    EXPECT_EQ(utf8(auto_indent_for(*v.view, v.buffer->size(), true)), "");
    EXPECT_EQ(utf8(auto_indent_for(*v.view, v.buffer->size(), false)), "\t");
}

TEST(auto_indent, smart_indent_off_adds_nothing_for_brackets) {
    demo_view v("call(a,\n");
    v.set("smart_indent", value::make_bool(false));
    EXPECT_EQ(utf8(auto_indent_for(*v.view, v.buffer->size(), true)), "");
}

TEST(auto_indent, without_meta_information_copies_the_nearest_line) {
    // The empty line and the line with only a tab are passed over, so the two spaces of "  a {"
    // are copied. The brace adds nothing because the patterns are left out.
    demo_view v("  a {\n\n\t\n", false);
    EXPECT_EQ(utf8(auto_indent_for(*v.view, v.buffer->size(), true)), "  ");
}

TEST(auto_indent, previous_indent_line_reports_the_counting_line) {
    demo_view v("\tfoo\n\n#c\nbar");
    std::u32string text;
    // The result is the end of the counting line, not its start: "\tfoo" covers 0 to 4. The empty
    // line and "#c" in between are passed over.
    EXPECT_EQ(previous_indent_line(*v.view, v.last_line_start(), true, &text), 4);
    EXPECT_EQ(utf8(text), "\tfoo");
    // Nothing stands above the first line, so the answer is 0 and the text left by the call before
    // must be cleared.
    EXPECT_EQ(previous_indent_line(*v.view, 0, true, &text), 0);
    EXPECT_EQ(utf8(text), "");
}

TEST(auto_indent, remove_indent_level_takes_one_level) {
    // The level comes off the end: one tab, or spaces up to the tab size, stopping at a tab. Six
    // spaces at tab size 4 leave two, and "\t " loses only its space. An empty indentation stays
    // empty.
    struct {
        char const* indentation;
        int64_t tab_size;
        char const* expected;
    } const cases[] = {
        {"  ", 4, ""}, {"\t ", 4, "\t"}, {"\t", 4, ""}, {"      ", 4, "  "}, {" \t", 4, " "}, {"  ", 1, " "}, {"", 4, ""},
    };
    for (auto const& c : cases)
        EXPECT_EQ(utf8(remove_indent_level(u32(c.indentation), c.tab_size)), c.expected)
            << '"' << c.indentation << "\" tab size " << c.tab_size;
}

// Reindenting every line of a text; the whole result is worked out by hand.
struct reindent_case {
    char const* name;
    char const* text;
    char const* expected;
};

// A line's old indentation is replaced, not added to: "  }" ends up with none. An empty line gets
// no tab of its own, yet the brace above it still indents the "b" below it.
reindent_case const reindent_cases[] = {
    {"block", "foo\n{\nbar\n  }\n", "foo\n{\n\tbar\n}\n"},
    {"parentheses", "call(a,\nb)\n  c", "call(a,\n\tb)\nc"},
    {"one_line_indent", "if (x)\nfoo\nbar\n", "if (x)\n\tfoo\nbar\n"},
    {"unindented_line_stays", "{\n# x\nb\n}", "{\n# x\n\tb\n}"},
    {"empty_lines_stay_empty", "{\n\nb\n}", "{\n\n\tb\n}"},
};

class reindent_all : public testing::TestWithParam<reindent_case> {};

TEST_P(reindent_all, indents_and_reaches_a_fixed_point) {
    reindent_case const& c = GetParam();
    demo_view v(c.text);
    v.view->edit_selection() = SelectionSet(SelectionRegion(0, v.buffer->size()));
    // The second argument keeps the work to the selected lines even for a lone caret; the third
    // would force a level on lines that call for none.
    reindent_lines(*v.view, true, false);
    EXPECT_EQ(v.text(), c.expected);
    // Selected again because the first pass can change the length: the one-line-indent text grows
    // from 15 to 16 characters.
    v.view->edit_selection() = SelectionSet(SelectionRegion(0, v.buffer->size()));
    reindent_lines(*v.view, true, false);
    EXPECT_EQ(v.text(), c.expected) << "a second pass changed the text";
}

INSTANTIATE_TEST_SUITE_P(cases, reindent_all, testing::ValuesIn(reindent_cases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(reindent_lines, fixture_text_reaches_a_fixed_point) {
    demo_view v(preferences_testing::read_fixture("folding.demo"));
    ASSERT_GT(v.buffer->size(), 0) << "fixture missing";
    for (int pass = 0; pass < 2; ++pass) {
        // In the second round this is what the first one produced. The first round may change the
        // fixture's own indentation, so it is not compared.
        std::string const before = v.text();
        v.view->edit_selection() = SelectionSet(SelectionRegion(0, v.buffer->size()));
        reindent_lines(*v.view, true, false);
        if (pass == 1) {
            EXPECT_EQ(v.text(), before) << "a second pass changed the text";
        }
    }
}

// Texts made of lines the demo rules have something to say about.
std::vector<std::string> generated_texts(unsigned seed, int count) {
    static char const* const indents[] = {"", "\t", "  ", "    ", " \t", "\t\t"};
    static char const* const bodies[] = {"{", "}", "a", "if (x)", "while (y)", "call(a,", "b)", "case x:",
                                         "# (", "[", "]", "f(g(h),", ")", "x {", "", "  ", "# note", "z) {"};
    // The standard fixes the numbers mt19937 gives for a seed, and the plain remainders below add
    // nothing that varies between libraries, so the same texts come out everywhere. A draw added
    // or moved changes the texts that follow.
    std::mt19937 random(seed);
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
        std::string text;
        int const lines = 2 + static_cast<int>(random() % 9);
        for (int line = 0; line < lines; ++line) {
            if (line > 0)
                text += '\n';
            text += indents[random() % std::size(indents)];
            text += bodies[random() % std::size(bodies)];
        }
        if (random() % 2)
            text += '\n';
        texts.push_back(text);
    }
    return texts;
}

TEST(reindent_lines, agrees_with_a_model_of_the_rules) {
    std::vector<std::string> const texts = generated_texts(20261227, 300);
    std::ostringstream input;
    std::vector<std::string> ours;
    for (size_t i = 0; i < texts.size(); ++i) {
        // Odd cases indent to the bracket and even ones do not; the digit at the head of the input
        // line tells the model which.
        bool const to_bracket = i % 2 == 1;
        // Hex keeps a text with newlines on one line, so one line of input stays one case.
        input << (to_bracket ? '1' : '0') << ' ' << test_support::hex_text(texts[i]) << '\n';
        demo_view v(texts[i]);
        v.set("indent_to_bracket", value::make_bool(to_bracket));
        v.view->edit_selection() = SelectionSet(SelectionRegion(0, v.buffer->size()));
        reindent_lines(*v.view, true, false);
        ours.push_back(v.text());
    }
    std::string const script = test_support::source_dir() + "/tests/tandril/text/view/reindent_model.py";
    std::string const preferences = preferences_testing::fixture_dir() + "/Demo Indentation.tmPreferences";
    test_support::command_output const model = test_support::run_command({"python3", script, preferences}, input.str());
    ASSERT_EQ(model.exit_status, 0);
    std::istringstream lines(model.out);
    std::string line;
    for (size_t i = 0; i < texts.size(); ++i) {
        // The model answers one line per case in the order given, so line i belongs to text i; a
        // short answer ends the test here.
        ASSERT_TRUE(std::getline(lines, line)) << "the model stopped at case " << i;
        EXPECT_EQ(test_support::hex_text(ours[i]), line)
            << "text: " << testing::PrintToString(texts[i]) << "\nours: " << testing::PrintToString(ours[i]);
    }
}

TEST(reindent_lines, lone_caret_without_single_line_reindents_the_whole_text) {
    demo_view v("a\n{\nb\nc\n}");
    // Offset 4 is the start of "b". With the second argument false a lone caret stands for the
    // whole text, so "c" is indented as well.
    v.view->edit_selection() = SelectionSet(SelectionRegion(4, 4));
    reindent_lines(*v.view, false, false);
    EXPECT_EQ(v.text(), "a\n{\n\tb\n\tc\n}");
}

TEST(reindent_lines, carets_sharing_a_line_reindent_it_once) {
    demo_view v("{\nbar baz");
    SelectionSet carets;
    carets.add(SelectionRegion(2, 2));
    carets.add(SelectionRegion(6, 6));
    v.view->edit_selection() = carets;
    reindent_lines(*v.view, true, false);
    EXPECT_EQ(v.text(), "{\n\tbar baz");
}

TEST(reindent_lines, records_automatic_white_space_unless_forced) {
    demo_view v("{\nbar\n}\nbaz");
    SelectionSet carets;
    carets.add(SelectionRegion(3, 3));
    carets.add(SelectionRegion(9, 9));
    v.view->edit_selection() = carets;
    reindent_lines(*v.view, true, true);
    EXPECT_EQ(v.text(), "{\n\tbar\n}\n\tbaz");
    // "bar" got its tab from the brace, "baz" only because it was forced.
    SelectionSet const& automatic = v.view->regions()[region_key_autows].regions;
    // The one region covers the tab at 2 to 3 in the new text. Its xpos is positive; the automatic
    // white space tests expect a negative one once the user has changed the white space.
    ASSERT_EQ(automatic.size(), 1u);
    EXPECT_EQ(automatic[0].begin(), 2);
    EXPECT_EQ(automatic[0].end(), 3);
    EXPECT_EQ(automatic[0].xpos, 1.0);
}

TEST(reindent_lines, read_only_buffer_is_left_alone) {
    demo_view v("{\nbar\n");
    v.buffer->read_only = true;
    v.view->edit_selection() = SelectionSet(SelectionRegion(0, v.buffer->size()));
    reindent_lines(*v.view, true, false);
    EXPECT_EQ(v.text(), "{\nbar\n");
}

TEST(indentation_level, counts_tab_size_units_rounded_up) {
    // Four spaces at tab size 3 make 4/3, rounded up to 2. In "  \tx" the tab runs on to the stop
    // at column 4, so the level is 1. Where the text starts with a newline, point 0 is on an empty
    // line: level 0, or 2 when blank lines are skipped and "\t\tx" answers.
    struct {
        char const* text;
        int64_t tab_size;
        bool skip_blank_lines;
        int64_t expected;
    } const cases[] = {
        {"    x", 3, false, 2}, {"\tx", 4, false, 1}, {"  \tx", 4, false, 1}, {"     x", 4, false, 2},
        {"\n\t\tx", 4, false, 0}, {"\n\t\tx", 4, true, 2}, {"x", 4, false, 0}, {"", 4, false, 0},
    };
    for (auto const& c : cases) {
        demo_view v(c.text, false);
        v.set("tab_size", value::make_int(c.tab_size));
        EXPECT_EQ(line_indentation_level(*v.view, 0, c.skip_blank_lines), c.expected)
            << '"' << c.text << "\" tab size " << c.tab_size;
    }
}

TEST(indented_block, spans_the_lines_at_least_as_deep) {
    std::string const text = "a\n\tb\n\t\tc\n\n\td\ne\n";
    // A level of -1 means the level of the point's own line. The regions take in their last line's
    // newline: "\td" ends at 13, "\t\tc" at 9. The blank line at 9 joins the level 1 block because
    // "\td" follows it, and stays out of the level 2 block, which no line that deep continues.
    struct {
        int64_t point;
        int64_t level;
        int64_t begin;
        int64_t end;
    } const cases[] = {
        {0, -1, 0, 0},    // level 0: the empty region at the line start
        {2, -1, 2, 13},    // "\tb" to "\td" with the blank line inside
        {6, -1, 5, 9},     // "\t\tc" alone
        {6, 1, 2, 13},     // a lower level asked for
        {100, -1, 15, 15},  // clamped to the end
    };
    demo_view v(text, false);
    for (auto const& c : cases) {
        SelectionRegion const block = indented_block(*v.view, c.point, c.level);
        EXPECT_EQ(block.begin(), c.begin) << "point " << c.point << " level " << c.level;
        EXPECT_EQ(block.end(), c.end) << "point " << c.point << " level " << c.level;
    }
}

}  // namespace
