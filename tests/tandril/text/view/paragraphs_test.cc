// Line kinds, plain and markup-aware paragraph expansion, the paragraphs a
// selection hands to wrapping, and documentation comments, over the
// team-written "Para" syntax (comments, strings, preprocessor lines).

#include <gtest/gtest.h>

#include <string>

#include "tandril/text/view/in_doc_comment.h"
#include "tandril/text/view/paragraph_lines.h"
#include "tandril/text/view/paragraph_text.h"
#include "tandril/text/view/paragraphs.h"
#include "tests/tandril/text/view/paragraph_view.h"

namespace {

using paragraph_testing::paragraph_view;

// Each row gives one line of text and the answers expected from line_is_comment, is_separator_line
// and starts_with_marker. The three answers are independent: "// -----" is a comment, a separator
// and a marker at once, while "int x;" is none of them.
struct line_kind_case {
    char const* line;
    bool comment;
    bool separator;
    bool marker;
};

// Leading spaces and opening slashes are looked past before the separator and marker questions are
// settled, so "// - item" counts as a marker and "// ////" as a separator.
line_kind_case const line_kind_cases[] = {
    {"int x;", false, false, false},
    {"// text", true, false, false},
    {"  // indented", true, false, false},
    {"", false, true, false},
    {" \t ", false, true, false},
    {"-----", false, true, true},
    {"// -----", true, true, true},
    // Only the opening slashes are comment punctuation.
    {"// ////", true, true, true},
    {"- item", false, false, true},
    {"  * item", false, false, true},
    {"> quoted", false, false, true},
    {"+ added", false, false, true},
    {"// - item", true, false, true},
    // A tab ends the look for a marker, a bracket too.
    {"\t- item", false, false, false},
    {"(- a)", false, false, false},
    {"{}", false, false, false},
    // Preprocessor punctuation is no marker.
    {"#define x", false, false, false},
    {"2. two", false, false, false},
    {"x = -1", false, false, false},
    {"a // trailing", false, false, false},
};

TEST(ParagraphLinesTest, KindsOfLines) {
    for (line_kind_case const& c : line_kind_cases) {
        // The line sits between two code lines so that its end is not the
        // text's.
        paragraph_view v(std::string("int a;\n") + c.line + "\nint b;\n", "Para", false);
        paragraph_text const text(*v.buffer);
        // The code line in front, "int a;" and its newline, is 7 characters long, so 7 is the
        // first position of the case's line. For the empty case it is the position of that line's
        // own newline.
        int64_t const point = 7;
        EXPECT_EQ(line_is_comment(text, point), c.comment) << '"' << c.line << '"';
        EXPECT_EQ(is_separator_line(text, point), c.separator) << '"' << c.line << '"';
        EXPECT_EQ(starts_with_marker(text, point), c.marker) << '"' << c.line << '"';
    }
}

TEST(ParagraphLinesTest, EmptyLineCountsByTheScopeAtItsEnd) {
    paragraph_view inside("/* a\n\nb */\n", "Para", false);
    EXPECT_TRUE(line_is_comment(paragraph_text(*inside.buffer), 5));
    paragraph_view outside("int a;\n\nint b;\n", "Para", false);
    EXPECT_FALSE(line_is_comment(paragraph_text(*outside.buffer), 7));
}

// One starting selection with two expected results, as expand_to_paragraphs and
// expand_to_wrap_paragraphs stop at different lines.
struct expansion_case {
    char const* name;
    char const* text;  // "|" a caret, "«" "»" a selection
    char const* plain;
    char const* markup_aware;
};

// The two expansions part where markup matters. With the caret in "two" below "- one", the plain
// one takes the whole run from "x" to "- four", while the markup-aware one starts at "- one" and
// ends before "- four". The plain one is also lopsided: from a comment line it stops at code, but
// from a code line it takes neighbouring comment lines in.
expansion_case const expansion_cases[] = {
    {"comment_line_stops_at_code", "int a;\n// one|\n// two\nint b;\n\nint c;\n", "// one\n// two\n",
     "// one\n// two\n"},
    {"code_line_takes_comments_in", "x\n\n// c\nint |a;\n// d\nint b;\n\nint c;\n", "// c\nint a;\n// d\nint b;\n",
     "int a;\n"},
    {"blank_line_is_its_own", "a\n|\nb\n", "\n", "\n"},
    {"last_line_without_newline", "a\n\nb\nc|", "b\nc", "b\nc"},
    {"selection_over_two_paragraphs", "a\n«b\n\nc»\nd\n\ne\n", "a\nb\n\nc\nd\n", "a\nb\n\nc\nd\n"},
    {"dashes_separate_only_when_wrapping", "aa\n----\nb|b\ncc\n", "aa\n----\nbb\ncc\n", "bb\ncc\n"},
    {"list_item_above_is_taken_in", "x\n- one\ntw|o\nthree\n- four\n", "x\n- one\ntwo\nthree\n- four\n",
     "- one\ntwo\nthree\n"},
    {"list_item_first_is_not_extended_up", "x\n- o|ne\ntwo\n", "x\n- one\ntwo\n", "- one\ntwo\n"},
    {"block_comment_lines", "int a;\n/* one\n   tw|o */\nint b;\n", "/* one\n   two */\n", "/* one\n   two */\n"},
};

// The two expansions get a view each, because storing the first result replaces the selection the
// second one has to start from.
TEST(ParagraphsTest, ExpansionPlainAndMarkupAware) {
    for (expansion_case const& c : expansion_cases) {
        paragraph_view plain(c.text);
        plain.view->edit_selection() = expand_to_paragraphs(*plain.view);
        EXPECT_EQ(plain.selected(), c.plain) << c.name;
        paragraph_view aware(c.text);
        aware.view->edit_selection() = expand_to_wrap_paragraphs(*aware.view);
        EXPECT_EQ(aware.selected(), c.markup_aware) << c.name;
    }
}

// Both carets expand to the same six characters, "aa" and "bb" with their newlines, and the set
// must hold that region once, or a command working through the regions would treat the paragraph
// twice.
TEST(ParagraphsTest, TwoCaretsInOneParagraphGiveItOnce) {
    paragraph_view v("a|a\nb|b\n\ncc\n");
    SelectionSet const paragraphs = expand_to_paragraphs(*v.view);
    ASSERT_EQ(paragraphs.size(), 1u);
    EXPECT_EQ(v.text_of(paragraphs[0]), "aa\nbb\n");
}

// The expected paragraphs are written in order, each with its own newline if it has one, so a "|"
// that follows a newline marks the start of the next region.
struct to_wrap_case {
    char const* name;
    char const* text;
    char const* expected;  // the paragraphs' texts joined by "|"
};

// In the first case the blank line and the dashes belong to no paragraph, and "- dd" starts a new
// one although no separator precedes it, which leaves four regions. In the last case the selection
// starts and ends inside lines, yet "bb" and "dd" come back whole, and the untouched "aa" and "ee"
// stay out.
to_wrap_case const to_wrap_cases[] = {
    {"separators_left_out", "«aa\n\nbb\n----\ncc\n- dd\nee»", "aa\n|bb\n|cc\n|- dd\nee"},
    {"caret_at_the_end_of_the_text", "aa\nbb|", "aa\nbb"},
    {"caret_on_a_separator", "aa\n|\nbb\n", ""},
    {"comment_and_code_apart", "«// aa\nbb»\n", "// aa\n|bb\n"},
    {"selection_ending_inside_a_line", "aa\n\nb«b\ncc\n\nd»d\n\nee\n", "bb\ncc\n|dd\n"},
};

TEST(ParagraphsTest, ParagraphsToWrap) {
    for (to_wrap_case const& c : to_wrap_cases) {
        paragraph_view v(c.text);
        std::string got;
        // The text stays empty when no region comes back, which is what a caret on a separator
        // line expects.
        for (SelectionRegion const& region : paragraphs_to_wrap(*v.view))
            got += (got.empty() ? "" : "|") + v.text_of(region);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

// The mark is taken out of the text and becomes a caret, whose position is the point passed to
// in_doc_comment.
struct doc_comment_case {
    char const* text;  // "|" the point asked about
    bool expected;
};

doc_comment_case const doc_comment_cases[] = {
    {"/** doc| */\nint a;", true},
    {"/**\n * doc|\n */\nint a;", true},
    {"/*! doc| */\nint a;", true},
    {"/* plain| */\nint a;", false},
    {"int a; /** doc */|", false},
    {"/** doc */|", false},
    {"/** doc */\n|int a;", false},
    {"int |a; /** doc */", false},
    {"// line| comment\n", false},
    {"|", false},
};

TEST(InDocCommentTest, Cases) {
    for (doc_comment_case const& c : doc_comment_cases) {
        paragraph_view v(c.text);
        EXPECT_EQ(in_doc_comment(*v.view, v.view->selection()[0].b), c.expected) << c.text;
    }
}

}  // namespace
