// The status bar's selection description over a real buffer and view. The
// columns are checked against Python's expandtabs and the sums against
// Python's '%g'.

#include "tandril/text/view/selection_description.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/oracle.h"
#include "tests/tandril/text/token/buffer/text_buffer_fixture.h"
#include "tests/tandril/text/view/fixed_font_factory.h"

namespace {

using text_buffer_testing::buffer_fixture;
using text_buffer_testing::u32;

// The view is null until make has run, so a test calls make before select, set_view or described.
// One test may call make repeatedly; each call leaves a new view, without the selection, regions
// or view settings of the one before.
struct description_fixture : ::testing::Test, buffer_fixture {
    // Replaces the text and makes a fresh view on it.
    void make(std::string const& text) {
        // The region spans the whole current text, so a repeated make starts from an empty buffer
        // instead of putting the new text ahead of the old.
        SelectionRegion all(0, buffer->size());
        buffer->erase(all);
        buffer->insert(0, u32(text), true, false);
        view = buffer->create_view(&fonts, false);
    }
    void select(std::vector<SelectionRegion> const& regions) {
        SelectionSet& selection = view->edit_selection();
        // Clearing first keeps the regions of the previous case out of this one, as the loops
        // below reuse one view.
        selection.clear();
        for (SelectionRegion const& r : regions) selection.add(r);
    }
    void set_view(char const* key, value v) {
        // The value goes in before the notice, so whatever reacts to the notice finds the new
        // value. These are the view's own settings, while tab_size is set through the base
        // fixture.
        view->get_settings()->set(key, std::move(v));
        view->get_settings()->notify_changed();
    }
    std::string described() const { return selection_description(*view); }

    fixed_font_factory fonts;
    SP<TextBufferView> view;
};

TEST_F(description_fixture, caret_columns_expand_tabs_as_python_does) {
    // Tabs stand at line starts, after letters, after spaces and in runs, so a tab's width varies
    // with the column it starts at. With tab size 4, "ab" fills 2 columns and the tab after it
    // fills 2 more, so a caret at 3 is in column 5.
    std::string const text = "ab\tc\n\t\tx\tyz\n  \t\t\tend\n\tq\t\t\tw";
    make(text);
    // At size 1 a tab is as wide as a letter, so that round matches a plain character count; the
    // larger sizes need real expansion.
    for (int tab : {1, 2, 4, 8}) {
        set("tab_size", value::make_int(tab));
        // One line per caret position.
        std::istringstream expected(test_support::run_python(
            "import sys\n"
            "t, w = sys.stdin.read(), int(sys.argv[1])\n"
            "for c in range(len(t) + 1):\n"
            "    line = t[:c].split('\\n')\n"
            "    print('Line %d, Column %d' % (len(line), len(line[-1].expandtabs(w)) + 1))\n",
            text, {std::to_string(tab)}));
        // The bound is inclusive because a caret can stand after the last character, just as the
        // script's range runs to len(t) + 1. Python runs once per tab size, so carets must be
        // visited in the same ascending order as its output lines.
        for (int64_t caret = 0; caret <= buffer->size(); ++caret) {
            SCOPED_TRACE(testing::Message() << "tab " << tab << " caret " << caret);
            std::string line;
            // Stopping here when the output runs short avoids comparing every later caret with an
            // empty line.
            ASSERT_TRUE(std::getline(expected, line));
            select({{caret, caret}});
            EXPECT_EQ(described(), line);
        }
    }
}

TEST_F(description_fixture, caret_forms_by_settings) {
    make("one\n\tab\n");
    set("tab_size", value::make_int(4));
    // Offset 7 is the end of the second line, after the tab and "ab". Three characters precede it,
    // giving real column 4; the tab expands to 4 columns and the letters add 2, giving virtual
    // column 7.
    select({{7, 7}});
    struct case_ {
        char const* column_type;
        value show;
        char const* expected;
    };
    // The setting takes a bool or a string. "enabled" acts like true and "compact" drops the
    // words, while a string in another case or the integer 1 hides the position altogether.
    case_ const cases[] = {
        {"virtual", value::make_bool(true), "Line 2, Column 7"},
        {"real", value::make_bool(true), "Line 2, Column 4"},
        {"virtual", value("enabled"), "Line 2, Column 7"},
        {"virtual", value("compact"), "2, 7"},
        {"real", value("compact"), "2, 4"},
        {"virtual", value("disabled"), ""},
        {"virtual", value("Enabled"), ""},
        {"virtual", value::make_bool(false), ""},
        {"virtual", value::make_int(1), ""},
    };
    for (case_ const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column_type << " " << c.show);
        // Both settings are written for every case, so no case depends on what the one before it
        // left behind.
        set_view("selection_description_column_type", value(c.column_type));
        set_view("show_line_column", c.show);
        EXPECT_EQ(described(), c.expected);
    }
}

TEST_F(description_fixture, very_long_lines_count_characters) {
    // A tab, then letters: expanded columns are 3 more than characters.
    make("\t" + std::string(20000, 'x'));
    set("tab_size", value::make_int(4));
    // The column here counts from zero; the expected text adds 1.
    struct case_ {
        int64_t caret;
        int64_t column;
    };
    // Caret 16383 has the tab and 16382 letters before it: 4 + 16382 = 16386 expanded columns. One
    // character further on, the plain count of 16384 is used. The line has 20001 characters
    // throughout, so the switch depends on the caret's distance from the line's start, not on the
    // line's length.
    for (case_ c : {case_{16383, 16383 + 3}, case_{16384, 16384}, case_{20001, 20001}}) {
        SCOPED_TRACE(c.caret);
        select({{c.caret, c.caret}});
        EXPECT_EQ(described(), "Line 1, Column " + std::to_string(c.column + 1));
    }
}

TEST_F(description_fixture, sizes_of_one_selection) {
    // Each line has 8 letters and a newline, so lines start at 0, 9 and 18, and an empty fourth
    // line starts at 27.
    make("abcdefgh\nijklmnop\nqrstuvwx\n");
    struct case_ {
        SelectionRegion region;
        char const* expected;
    };
    // Lines are counted from the one holding the start to the one holding the end. Region {8, 9}
    // holds just a newline, yet its end is the start of the next line, so it counts 2 lines; {0,
    // 27} reaches the empty last line and counts 4. Direction makes no difference.
    case_ const cases[] = {
        {{0, 1}, "1 character selected"},
        {{1, 0}, "1 character selected"},
        {{0, 8}, "8 characters selected"},
        {{3, 13}, "2 lines, 10 characters selected"},
        {{13, 3}, "2 lines, 10 characters selected"},
        {{8, 9}, "2 lines, 1 character selected"},
        {{0, 27}, "4 lines, 27 characters selected"},
    };
    for (case_ const& c : cases) {
        SCOPED_TRACE(c.region.a);
        select({c.region});
        EXPECT_EQ(described(), c.expected);
    }
}

// Numbers separated by single spaces, selected one by one.
struct numbers_case {
    // Blanks are part of the selected text: a leading tab still leaves a number, a trailing space
    // does not.
    std::vector<std::string> texts;
    // One text that is no number drops the whole sum, not just its own share: "1", "2.5", "3x"
    // shows the region count alone.
    bool summed;
};

TEST_F(description_fixture, sums_of_numbers_match_python) {
    // The flag is written by hand because Python can't decide it: float() also accepts "inf",
    // "nan", "2 " and "1e999". The large values test the formatting, as '%g' keeps six significant
    // digits: 9999999 + 1 reads 1e+07.
    numbers_case const cases[] = {
        {{"1", "2.5", "3"}, true},
        {{"1", "2.5", "3x"}, false},
        {{"-4", "+2.25", ".5", "7."}, true},
        {{"1e3", "2E-2", "\t5"}, true},
        {{"9999999", "1"}, true},
        {{"0.1", "0.2", "0.3"}, true},
        {{"123456789", "1"}, true},
        {{"-1e300", "-1e300"}, true},
        {{"1", "0x10"}, false},
        {{"1", "inf"}, false},
        {{"1", "nan"}, false},
        {{"1", "2 "}, false},
        {{"1", "1,5"}, false},
        {{"1", "-"}, false},
        {{"1", "."}, false},
        {{"1", "1e"}, false},
        {{"1", "++1"}, false},
        {{"1", "1e999"}, false},
    };
    for (numbers_case const& c : cases) {
        SCOPED_TRACE(c.texts.back());
        std::string text;
        std::vector<SelectionRegion> regions;
        for (std::string const& t : c.texts) {
            int64_t const a = static_cast<int64_t>(text.size());
            text += t;
            regions.push_back({a, static_cast<int64_t>(text.size())});
            // The separator stays outside the regions on both sides, so it never becomes part of a
            // number and neighbouring regions don't touch.
            text += "|";
        }
        make(text);
        select(regions);
        std::string expected = std::to_string(c.texts.size()) + " selection regions";
        if (c.summed) {
            std::ostringstream args;
            // Every text ends in a newline, so the script's split leaves one empty piece at the
            // end, which [:-1] removes before float() sees it.
            for (std::string const& t : c.texts) args << t << '\n';
            expected += " (sum=" +
                        test_support::run_python(
                            "import sys\n"
                            "s = 0.0\n"
                            "for t in sys.stdin.read().split('\\n')[:-1]: s += float(t)\n"
                            "print('%g' % s, end='')\n",
                            args.str()) +
                        ")";
        }
        EXPECT_EQ(described(), expected);
    }
}

TEST_F(description_fixture, many_or_empty_regions_get_no_sum) {
    std::string text;
    std::vector<SelectionRegion> regions;
    for (int i = 0; i < 1000; ++i) {
        // Region i is {2i, 2i + 1}: it covers the digit and leaves the space out.
        regions.push_back({static_cast<int64_t>(text.size()), static_cast<int64_t>(text.size()) + 1});
        text += "7 ";
    }
    // The run of ones starts at offset 2000, after the 1000 two-character pairs, and is long
    // enough for regions on both sides of the 128-character limit.
    make(text + std::string(200, '1'));
    struct case_ {
        size_t count;
        bool with_long;
        bool with_caret;
        std::string expected;
    };
    // 999 regions of "7" add up to 6993, and one region more ends the summing. Below that count, a
    // single empty region or one of 128 characters is enough to drop the sum, although the other
    // two regions are numbers.
    case_ const cases[] = {
        {999, false, false, "999 selection regions (sum=6993)"},
        {1000, false, false, "1000 selection regions"},
        {2, false, true, "3 selection regions"},
        {2, true, false, "3 selection regions"},
    };
    int64_t const tail = static_cast<int64_t>(text.size());
    for (case_ const& c : cases) {
        SCOPED_TRACE(c.expected);
        std::vector<SelectionRegion> chosen(regions.begin(), regions.begin() + static_cast<long>(c.count));
        if (c.with_caret) chosen.push_back({tail, tail});
        if (c.with_long) chosen.push_back({tail, tail + 128});
        select(chosen);
        EXPECT_EQ(described(), c.expected);
    }
    // Shorter than 128 characters is short enough.
    select({{tail, tail + 127}, {0, 1}});
    // The regions were given out of order and are counted and summed all the same.
    EXPECT_EQ(described(), "2 selection regions (sum=" +
                               test_support::run_python("print('%g' % (float('1' * 127) + 7), end='')") + ")");
}

TEST_F(description_fixture, find_matches) {
    make("one two one two one two one two one two\n");
    uint32_t const find = region_key_find;
    // "one two " is 8 characters long, so the matches start at multiples of 8.
    std::vector<SelectionRegion> const matches = {{0, 3}, {8, 11}, {16, 19}, {24, 27}, {32, 35}};
    struct case_ {
        size_t matches;
        std::vector<SelectionRegion> selection;
        char const* expected;
    };
    // A position is shown just when a single region has exactly the bounds of a match, in either
    // direction. A caret inside a match, a region one character longer or two selected matches
    // give the total alone, and a lone match is "1 match" even when selected.
    case_ const cases[] = {
        {5, {{8, 11}}, "2 of 5 matches"},
        {5, {{11, 8}}, "2 of 5 matches"},
        {5, {{32, 35}}, "5 of 5 matches"},
        {5, {{9, 9}}, "5 matches"},
        {5, {{8, 12}}, "5 matches"},
        {5, {{0, 3}, {8, 11}}, "5 matches"},
        {1, {{0, 3}}, "1 match"},
        {2, {{0, 3}}, "1 of 2 matches"},
        {0, {{0, 3}}, "0 matches"},
    };
    for (case_ const& c : cases) {
        SCOPED_TRACE(c.expected);
        view->regions()[find].regions = SelectionSet(std::vector<SelectionRegion>(matches.begin(),
                                                                                  matches.begin() + static_cast<long>(c.matches)));
        select(c.selection);
        EXPECT_EQ(described(), c.expected);
    }
    // An empty set under the key still reads "0 matches"; the key itself has to go before the line
    // and column return.
    view->regions().erase(find);
    select({{9, 9}});
    EXPECT_EQ(described(), "Line 1, Column 10");
}

TEST_F(description_fixture, snippet_fields_follow_what_was_written) {
    make("alpha beta\n");
    SnippetFields& fields = view->view_selection->edit_snippet_fields();
    fields.set(2, {});
    // This step leads to the "Field 2 of 3" in all the cases below; changing the selection between
    // them does not leave the field.
    fields.next_field();
    struct case_ {
        value show;
        std::vector<SelectionRegion> selection;
        char const* expected;
    };
    // The field comes last, joined by " - " when something precedes it. With the position hidden,
    // a lone caret has nothing to show, so the field stands without the dash.
    case_ const cases[] = {
        {value::make_bool(false), {{3, 3}}, "Field 2 of 3"},
        {value::make_bool(true), {{3, 3}}, "Line 1, Column 4 - Field 2 of 3"},
        {value::make_bool(false), {{0, 5}}, "5 characters selected - Field 2 of 3"},
        {value::make_bool(false), {{0, 1}, {6, 7}}, "2 selection regions - Field 2 of 3"},
    };
    for (case_ const& c : cases) {
        SCOPED_TRACE(c.expected);
        set_view("show_line_column", c.show);
        select(c.selection);
        EXPECT_EQ(described(), c.expected);
    }
    // The last case left show_line_column false, so without fields a caret has nothing left to
    // describe.
    fields.clear();
    select({{3, 3}});
    EXPECT_EQ(described(), "");
}

}  // namespace
