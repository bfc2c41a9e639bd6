// Hard wrapping of paragraphs with their comment and list prefixes, the
// width wrap_lines takes from the view's settings, and plain paragraphs
// wrapped exactly like Python's textwrap.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tandril/text/view/selection_helpers.h"
#include "tandril/text/view/wrap_lines.h"
#include "tandril/text/view/wrap_paragraph.h"
#include "tests/tandril/text/view/paragraph_view.h"

namespace {

using paragraph_testing::paragraph_view;

// Wraps text inside a real view and compares the whole buffer afterwards. Tables give hand-written
// results for prefixes and width settings, while random plain paragraphs get their expected text
// from Python. In both kinds of wrapping test a paragraph_view is loaded with the text,
// select_whole_buffer puts all of it in reach, and wrap_lines edits it. A width of 0 passed to
// wrap_lines means that wrap_lines_width picks one from the view's settings.
struct wrap_case {
    char const* name;
    char const* text;
    int64_t width;
    // Goes into translate_tabs_to_spaces. When false, a tab in the prefix counts tab_size columns;
    // when true, it counts one.
    bool translate_tabs;
    char const* expected;
};

// With tab_size 4 the prefix "\t// " is 7 columns wide, so "aaa bbb" would reach 14 and break at
// width 12; with the tab as one column it reaches 11 and fits. In the orphan case "aaaa bb" fills
// width 7 exactly, yet bb moves down so that c does not stand alone. In the punctuation case the
// dash would end at column 9 of 8, and since no line may start with it, bbb goes down too. A width
// below the prefix, or a negative one, leaves the text alone.
wrap_case const wrap_cases[] = {
    {"line_comment_keeps_prefix", "    // aaa bbb ccc\n    // ddd\n    // eee fff", 20, true,
     "    // aaa bbb ccc\n    // ddd eee fff"},
    {"line_comment_broken", "// aaa bbb ccc ddd eee fff ggg", 12, true, "// aaa bbb\n// ccc ddd\n// eee fff\n// ggg"},
    {"list_item_continues_by_two", "- aaa bbb ccc ddd\n- eee fff ggg hhh", 10, true,
     "- aaa bbb\n  ccc ddd\n- eee fff\n  ggg hhh"},
    {"dashes_separate", "aaa bbb ccc\n---------------\nddd eee fff", 7, true,
     "aaa bbb\nccc\n---------------\nddd eee\nfff"},
    {"width_below_prefix", "    // aaa bbb ccc", 5, true, "    // aaa bbb ccc"},
    {"negative_width", "aaa bbb ccc", -1, true, "aaa bbb ccc"},
    {"long_word_alone", "aa bbbbbbbbbb cc", 5, true, "aa\nbbbbbbbbbb\ncc"},
    {"no_break_before_punctuation", "aaa bbb - ccc", 8, true, "aaa\nbbb -\nccc"},
    {"spaces_at_a_break_collapse", "aaa   bbb", 4, true, "aaa\nbbb"},
    {"trailing_space_joined_once", "aaa \nbbb", 20, true, "aaa bbb"},
    {"last_short_word_not_orphaned", "aaaa bb c", 7, true, "aaaa\nbb c"},
    {"block_comment_opening_becomes_spaces", "/* aaa bbb ccc */", 10, true, "/* aaa bbb\n   ccc */"},
    {"doc_comment_lines", "/**\n * aaa bbb ccc ddd\n * eee\n */", 16, true, "/**\n * aaa bbb ccc\n * ddd eee\n */"},
    {"comment_then_code_apart", "// aaa bbb\n// ccc\nint x;", 80, true, "// aaa bbb ccc\nint x;"},
    {"quote_line_starts_its_own_paragraph", "aaa\n> bbb ccc", 5, true, "aaa\n> bbb\n  ccc"},
    {"tab_prefix_counts_tab_size", "\t// aaa bbb ccc", 12, false, "\t// aaa\n\t// bbb\n\t// ccc"},
    {"tab_prefix_as_one_column", "\t// aaa bbb ccc", 12, true, "\t// aaa bbb\n\t// ccc"},
    {"already_wrapped_unchanged", "aaa bbb\nccc", 7, true, "aaa bbb\nccc"},
};

TEST(WrapParagraphTest, Cases) {
    for (wrap_case const& c : wrap_cases) {
        paragraph_view v(c.text, "Para", false);
        v.set("tab_size", value::make_int(4));
        v.set("translate_tabs_to_spaces", value::make_bool(c.translate_tabs));
        select_whole_buffer(*v.view);
        wrap_lines(*v.view, c.width);
        EXPECT_EQ(v.text(), c.expected) << c.name;
    }
}

TEST(WrapParagraphTest, UndoneInOneStep) {
    // Two paragraphs that both need wrapping, so that several edits have to come back with a
    // single undo.
    std::string const text = "// aaa bbb ccc\n\n- ddd eee fff\n";
    paragraph_view v(text, "Para", false);
    select_whole_buffer(*v.view);
    wrap_lines(*v.view, 8);
    // Without a change by wrap_lines, the comparison after the undo would prove nothing.
    ASSERT_NE(v.text(), text);
    v.buffer->undo(v.view.get());
    EXPECT_EQ(v.text(), text);
}

TEST(WrapParagraphTest, ReadOnlyBufferUnchanged) {
    std::string const text = "aaa bbb ccc";
    paragraph_view v(text, "Para", false);
    // Set only once the text is in the buffer. The width of 4 would otherwise put each word on its
    // own line.
    v.buffer->read_only = true;
    select_whole_buffer(*v.view);
    wrap_lines(*v.view, 4);
    EXPECT_EQ(v.text(), text);
}

// The oracle: one JSON list of [width, text] in, the filled texts out.
std::vector<std::string> textwrap_fill(std::vector<std::pair<int, std::string>> const& cases) {
    // Each case travels as one line: the width, a space, and the text with its newlines spelled as
    // a backslash and an n. The paragraphs hold only letters, spaces and newlines, so that
    // spelling cannot collide with their content.
    std::ostringstream input;
    for (auto const& [width, text] : cases) {
        std::string escaped;
        for (char c : text) escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
        input << width << ' ' << escaped << '\n';
    }
    // The two options turn off splitting inside words, since wrap_lines also lets a word longer
    // than the width stand whole on its line. The output uses the same escaped newlines, which
    // keeps one result per line and in input order.
    std::string const script =
        "import sys, textwrap\n"
        "for line in sys.stdin.read().splitlines():\n"
        "    width, text = line.split(' ', 1)\n"
        "    text = text.replace('\\\\n', '\\n')\n"
        "    filled = textwrap.fill(text, int(width), break_long_words=False, break_on_hyphens=False)\n"
        "    print(filled.replace('\\n', '\\\\n'))\n";
    std::string const out = test_support::run_python(script, input.str());
    std::vector<std::string> filled;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::string text;
        for (size_t i = 0; i < line.size(); ++i) {
            // Turns the two-character escape back into a newline; the extra increment skips the n.
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
                text += '\n';
                ++i;
            } else {
                text += line[i];
            }
        }
        filled.push_back(text);
    }
    return filled;
}

// Words of two to nine letters (a single letter at the end is kept with the
// word before it, which textwrap does not do), one space or one newline
// between them.
std::string random_paragraph(std::mt19937& random) {
    std::uniform_int_distribution<int> words(1, 60), letters(2, 9), letter('a', 'z'), breaks(0, 9);
    std::string text;
    for (int w = words(random); w > 0; --w) {
        // Exactly one separator goes between words, a newline about one time in ten. No blank line
        // can arise, so the text remains a single paragraph that has to be rejoined before
        // wrapping.
        if (!text.empty()) text += breaks(random) == 0 ? '\n' : ' ';
        for (int l = letters(random); l > 0; --l) text += static_cast<char>(letter(random));
    }
    return text;
}

TEST(WrapParagraphTest, PlainParagraphsWrapLikeTextwrap) {
    std::mt19937 random(3117);
    // Widths below nine are included, so some words are longer than the line.
    std::uniform_int_distribution<int> widths(1, 50);
    std::vector<std::pair<int, std::string>> cases;
    for (int i = 0; i < 400; ++i) cases.emplace_back(widths(random), random_paragraph(random));
    // One Python process handles all 400 cases. The size check that follows must hold before the
    // results are paired with the cases by index.
    std::vector<std::string> const expected = textwrap_fill(cases);
    ASSERT_EQ(expected.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        paragraph_view v(cases[i].second, "Para", false);
        select_whole_buffer(*v.view);
        wrap_lines(*v.view, cases[i].first);
        ASSERT_EQ(v.text(), expected[i]) << "width " << cases[i].first << " of\n" << cases[i].second;
    }
}

struct width_case {
    char const* name;
    int64_t argument;
    char const* wrap_width;  // JSON-ish: "" leaves the setting out
    char const* rulers;
    int64_t expected;
};

// Strips the brackets and splits at commas, so "[100,120]" becomes an array of two integers;
// anything without a bracket is read as one integer. The text must not be empty, because front()
// needs a character, and callers test for that first.
value setting_value(std::string const& text) {
    if (text == "[]") return value(value_array{});
    if (text.front() == '[') {
        value_array entries;
        std::istringstream numbers(text.substr(1, text.size() - 2));
        for (std::string number; std::getline(numbers, number, ',');) entries.push_back(value::make_int(std::stoll(number)));
        return value(std::move(entries));
    }
    return value::make_int(std::stoll(text));
}

// The first positive source wins: the argument, then wrap_width, then the first ruler, and finally
// 78. With argument 0, wrap_width 0 and rulers [100] the search falls through to 100. A bare
// number serves as a ruler too.
width_case const width_cases[] = {
    {"rulers_first", 0, "", "[100,120]", 100},
    {"no_rulers", 0, "", "[]", 78},
    {"nothing_set", 0, "", "", 78},
    {"ruler_as_a_number", 0, "", "90", 90},
    {"wrap_width_before_rulers", 0, "30", "[100]", 30},
    {"zero_wrap_width_falls_through", 0, "0", "[100]", 100},
    {"argument_first", 12, "30", "[100]", 12},
};

TEST(WrapLinesWidthTest, FromTheSettings) {
    for (width_case const& c : width_cases) {
        paragraph_view v("x", "Para", false);
        // An empty string leaves the setting unset, which is a different case from setting it to
        // 0.
        if (*c.wrap_width) v.view->get_settings()->set("wrap_width", setting_value(c.wrap_width));
        if (*c.rulers) v.view->get_settings()->set("rulers", setting_value(c.rulers));
        EXPECT_EQ(wrap_lines_width(*v.view, c.argument), c.expected) << c.name;
    }
}

// wrap_lines with width 0 wraps at the first ruler; the lines are checked
// against textwrap at that width.
TEST(WrapLinesWidthTest, RulersWrapAtTheFirst) {
    std::mt19937 random(100);
    // At least 600 characters, so the text breaks many times at either width and the two expected
    // results differ.
    std::string paragraph;
    while (paragraph.size() < 600) paragraph += random_paragraph(random) + " ";
    paragraph.pop_back();
    for (char& c : paragraph) c = c == '\n' ? ' ' : c;
    std::vector<std::string> const expected = textwrap_fill({{100, paragraph}, {78, paragraph}});
    ASSERT_EQ(expected.size(), 2u);
    // The results come in the order the widths were passed: 100 for the first ruler, then 78 for
    // the empty list.
    for (auto const& [rulers, filled] : {std::pair{"[100,120]", expected[0]}, std::pair{"[]", expected[1]}}) {
        paragraph_view v(paragraph, "Para", false);
        v.view->get_settings()->set("rulers", setting_value(rulers));
        select_whole_buffer(*v.view);
        wrap_lines(*v.view, 0);
        EXPECT_EQ(v.text(), filled) << rulers;
    }
}

}  // namespace
