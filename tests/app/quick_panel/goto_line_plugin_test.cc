// Goto line: the "line:column" text read as the C library reads numbers
// (checked against atoi where it is defined), and the caret of a loaded
// text sheet moved there.

#include "app/quick_panel/goto_line_plugin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/window/sheet_kinds/text_sheet.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/app/window/window_fixture.h"
#include "tests/support/toolkit/fake_window.h"

namespace {

// Typed lines and columns count from one, the expected ones from zero: "12:5" is row 11, column 4.
// A part that is missing, unreadable or below 2 gives 0, never a negative number.
struct parse_case {
    char const* text;
    int64_t row;
    int64_t column;
};

TEST(parse_line_and_column, reads_lines_and_columns_as_atoi_does) {
    parse_case const cases[] = {
        {"", 0, 0},         {"0", 0, 0},           {"1", 0, 0},          {"-3", 0, 0},
        {"2", 1, 0},        {"12", 11, 0},         {"12:", 11, 0},       {"12:5", 11, 4},
        {"12:0", 11, 0},    {"12:-7", 11, 0},      {"12abc", 11, 0},     {"  7", 6, 0},
        {"+4", 3, 0},       {"12:5:9", 11, 4},     {":5", 0, 4},         {"x12", 0, 0},
        {"99999999999999999999999", INT64_MAX - 1, 0},
    };
    for (parse_case const& c : cases) {
        line_and_column const got = parse_line_and_column(substring(c.text));
        EXPECT_EQ(got.row, c.row) << c.text;
        EXPECT_EQ(got.column, c.column) << c.text;
    }
    // Within int's range the line is what atoi reads, less one from 2 on.
    for (char const* text : {"0", "1", "2", " \t42", "-9", "+17x", "3.5", "1e3", "", "abc", "2147483647"}) {
        int const line = std::atoi(text);
        EXPECT_EQ(parse_line_and_column(substring(text)).row, line >= 2 ? line - 1 : 0) << text;
    }
}

class goto_line_plugin_threads : public window_test::made_window_fixture {};

TEST_F(goto_line_plugin_threads, moves_the_caret_of_a_text_sheet) {
    fake_window native;
    native.attach_root(window.get());
    std::string text;
    for (int i = 1; i <= 200; ++i) text += "line " + std::to_string(i) + " of the fixture\n";
    auto* sheet = dynamic_cast<text_sheet*>(window->open_file(write("f.txt", text), -1, 0));
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(run_until(&px_main_work_queue(), [sheet] { return !sheet->is_loading(); }));
    drain();

    goto_line_plugin to(sheet);
    struct place_case {
        char const* text;
        int64_t row, column;
    } const places[] = {{"120:5", 119, 4}, {"7", 6, 0}, {"0", 0, 0}, {"150:999", 149, 23}};
    for (place_case const& p : places) {
        to.set_text(substring(p.text));
        drain();
        SelectionSet const& selection = sheet->view()->selection();
        ASSERT_EQ(selection.size(), 1u) << p.text;
        row_column const at = sheet->buffer()->row_col(selection.begin()->b);
        EXPECT_EQ(at.row, p.row) << p.text;
        EXPECT_EQ(at.column, p.column) << p.text << ": clamped to the line";
    }
    // An empty text moves nothing.
    to.set_text(substring(""));
    drain();
    // Row 149 is left from "150:999", the last place in the list. The parser gives row 0 for "" as
    // it does for "0", so the empty text has to be told apart before the caret moves.
    EXPECT_EQ(sheet->buffer()->row_col(sheet->view()->selection().begin()->b).row, 149);
}

}  // namespace
