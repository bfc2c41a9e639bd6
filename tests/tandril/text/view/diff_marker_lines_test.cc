// The rows the mini-diff marker lines begin on, which are counted from the
// first visible line instead of looked up: each must be the row the buffer
// gives for the line's start, in random windows over random changes, with
// hunks crossing either edge, folds inside the view and the text end shown.

#include "tandril/text/view/diff_marker_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/view/view_folds.h"
#include "tests/tandril/text/view/view_drawing_fixture.h"

namespace {

using view_drawing_testing::drawing_view;
using view_drawing_testing::u32;

std::string lines_text(int rows, std::mt19937& random, bool changed, bool final_newline) {
    std::string text;
    for (int row = 0; row < rows; ++row) {
        text += "line " + std::to_string(row);
        if (changed && random() % 5 < 2) text += " changed";
        if (row + 1 < rows || final_newline) text += "\n";
    }
    return text;
}

TEST(diff_marker_lines, each_row_is_the_row_its_line_starts_on) {
    std::mt19937 random(2931);
    int const rows = 40;
    int stretched = 0, text_ends = 0;
    for (int round = 0; round < 200; ++round) {
        bool const final_newline = random() % 2 == 0;
        std::mt19937 same(round);
        drawing_view v(lines_text(rows, same, true, final_newline));
        std::mt19937 plain(round);
        v.buffer->set_reference_document(u32(lines_text(rows, plain, false, final_newline)));
        int const first = static_cast<int>(random() % rows);
        int const count = 1 + static_cast<int>(random() % 12);
        v.show_rows(first, count);
        if (random() % 3 == 0) {
            int64_t const fold_row = first + static_cast<int64_t>(random() % 4);
            int64_t const a = v.buffer->text_point(fold_row, 2, true);
            int64_t const b = v.buffer->text_point(fold_row + 2, 1, true);
            fold(*v.view, SelectionRegion(a, b));
        }
        diff_marker_lines const marked = mark_visible_diff_lines(*v.view, v.view->visible_region());
        std::string const context = "round " + std::to_string(round) + " rows from " + std::to_string(first);
        ASSERT_EQ(marked.rows.size(), marked.lines.size()) << context;
        for (size_t i = 0; i < marked.lines.size(); ++i)
            EXPECT_EQ(marked.rows[i], v.buffer->row_col(marked.lines[i].begin()).row) << context << " line " << i;
        if (marked.lines.empty()) continue;
        SelectionRegion const last = marked.lines.back();
        if (last.end() > v.buffer->line_end(last.begin())) ++stretched;
        if (last.empty() && last.begin() == v.buffer->size()) ++text_ends;
    }
    // The cases the count has to step over: a window ending inside a hunk
    // (a line stretched over several rows) and the text end in view.
    EXPECT_GT(stretched, 0);
    EXPECT_GT(text_ends, 0);
}

}  // namespace
