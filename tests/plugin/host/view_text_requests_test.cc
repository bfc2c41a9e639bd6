// A plug-in's questions about a view's text, asked over the wire, get the
// answers the buffer gives in the editor's own process, for every point of a
// fixture with characters of one to four UTF-8 bytes; points and regions far
// outside the text read as its ends.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "tandril/text/token/buffer/text_buffer.h"
#include "tests/plugin/host/registered_view_rig.h"
#include "tests/plugin/host/runner_answers.h"

namespace {

using host_testing::registered_view_rig;
using host_testing::runner_answers;
using region = SelectionRegion;

// Row 0 takes points 0 to 9 with its line break, row 1 points 10 to 26, the empty row 2 is the
// break at 27, and row 3 runs from 28 to the size, 32. Several expected regions below are counted
// by hand on this text, so an edit here moves them.
std::u32string const fixture = U"def f(x):\n    return 'é€𝄞'\n\n\tend";
constexpr int64_t huge = std::numeric_limits<int64_t>::max();
constexpr int64_t tiny = std::numeric_limits<int64_t>::min();

// The number in ask.answer<N> picks the request, and its arguments follow in the parentheses. A
// reply is checked against a direct call on rig.buffer or against a number counted on the fixture.
// The rig is declared last, so it is destroyed before the runners that ask holds.
class view_text_requests_threads : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so no request is asked
    // without runners.
    void SetUp() override { ASSERT_TRUE(ask.runners.created) << ask.runners.error; }
    runner_answers ask;
    registered_view_rig rig{fixture};
};

TEST_F(view_text_requests_threads, text_rows_columns_and_scopes_equal_the_buffers_own) {
    TextBuffer& buffer = *rig.buffer;
    int64_t const size = buffer.size();
    EXPECT_EQ(ask.answer<82>(rig.id), size);
    EXPECT_EQ(ask.answer<86>(rig.id, int64_t(0), size), buffer.substr_utf8(region(0, size)));
    // The end of the text is a point as well, so the loop tries 33 positions, 0 to 32.
    for (int64_t p = 0; p <= size; ++p) {
        SCOPED_TRACE(p);
        row_column const at = buffer.row_col(p);
        // The extra parentheses keep the comma between the pair's template arguments from
        // splitting the macro's arguments.
        EXPECT_EQ(ask.answer<103>(rig.id, p), (std::pair<int32_t, int32_t>(int32_t(at.row), int32_t(at.column))));
        row_column const utf16 = buffer.row_col_utf16(p);
        EXPECT_EQ(ask.answer<104>(rig.id, p), (std::pair<int32_t, int32_t>(int32_t(utf16.row), int32_t(utf16.column))));
        row_column const utf8 = buffer.row_col_utf8(p);
        EXPECT_EQ(ask.answer<105>(rig.id, p), (std::pair<int32_t, int32_t>(int32_t(utf8.row), int32_t(utf8.column))));
        // The way back: the row and column just found for p must lead to p again.
        EXPECT_EQ(ask.answer<106>(rig.id, int32_t(at.row), int32_t(at.column), false), p);
        EXPECT_EQ(ask.answer<96>(rig.id, p), buffer.scope_name(p).str());
        // At p = 32 the request asks for 32 to 33, one past the end, and must read as the empty
        // region the buffer is given here.
        EXPECT_EQ(ask.answer<86>(rig.id, p, p + 1), buffer.substr_utf8(region(p, std::min(p + 1, size))));
    }
}

TEST_F(view_text_requests_threads, code_unit_columns_count_what_an_independent_encoder_counts) {
    // Row 1 ends after 'é€𝄞': 2 + 3 + 4 UTF-8 bytes, 1 + 1 + 2 UTF-16 units.
    std::u32string const row = U"    return 'é€𝄞'";
    int64_t utf8 = 0, utf16 = 0;
    for (char32_t c : row) {
        utf8 += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        utf16 += c < 0x10000 ? 1 : 2;
    }
    // Starting at 10 skips the break at 9 that ends row 0, so this finds 26.
    int64_t const end_of_row = int64_t(fixture.find(U'\n', 10));
    // The row has 16 characters, 13 of them ASCII, so the byte column is 13 + 9 = 22 and the
    // UTF-16 column 13 + 4 = 17.
    EXPECT_EQ(ask.answer<105>(rig.id, end_of_row), (std::pair<int32_t, int32_t>(1, int32_t(utf8))));
    EXPECT_EQ(ask.answer<104>(rig.id, end_of_row), (std::pair<int32_t, int32_t>(1, int32_t(utf16))));
    EXPECT_EQ(ask.answer<107>(rig.id, int32_t(1), int32_t(utf16), false), end_of_row);
    EXPECT_EQ(ask.answer<108>(rig.id, int32_t(1), int32_t(utf8), false), end_of_row);
}

TEST_F(view_text_requests_threads, far_and_reversed_positions_read_as_the_ends_of_the_text) {
    TextBuffer& buffer = *rig.buffer;
    int64_t const size = buffer.size();
    std::string const all = buffer.substr_utf8(region(0, size));
    EXPECT_EQ(ask.answer<86>(rig.id, tiny, huge), all);
    // A reversed pair reads the same stretch as the ordered one, not an empty text.
    EXPECT_EQ(ask.answer<86>(rig.id, huge, tiny), all);
    EXPECT_EQ(ask.answer<86>(rig.id, huge, huge), "");
    row_column const last = buffer.row_col(size);
    EXPECT_EQ(ask.answer<103>(rig.id, huge), (std::pair<int32_t, int32_t>(int32_t(last.row), int32_t(last.column))));
    EXPECT_EQ(ask.answer<103>(rig.id, tiny), (std::pair<int32_t, int32_t>(0, 0)));
    EXPECT_EQ(ask.answer<106>(rig.id, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(), true),
              size);
    EXPECT_EQ(ask.answer<106>(rig.id, int32_t(-4), int32_t(-4), false), 0);
    EXPECT_EQ(ask.answer<96>(rig.id, huge), buffer.scope_name(size).str());
    auto const tokens = ask.answer<93>(rig.id, tiny, huge);
    ASSERT_FALSE(tokens.empty());
    // Together the first and last token reach both ends, so the clamped range still takes in the
    // whole text.
    EXPECT_EQ(tokens.front().first.begin(), 0);
    EXPECT_EQ(tokens.back().first.end(), size);
    auto const lines = ask.answer<112>(rig.id, region(huge, tiny));
    // The empty row 2 counts as a line too.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(ask.answer<113>(rig.id, region(tiny, huge)).size(), 4u);
}

TEST_F(view_text_requests_threads, lines_and_words_around_points) {
    int64_t const size = rig.buffer->size();
    // "def f(x):" is row 0, the empty row 2 lies at 28.
    EXPECT_EQ(ask.answer<114>(rig.id, int64_t(2)), region(0, 9));
    EXPECT_EQ(ask.answer<116>(rig.id, int64_t(2)), region(0, 10));
    // The pair of breaks starts at 26, the end of row 1, so the empty row is at 27.
    int64_t const empty_row = int64_t(fixture.find(U"\n\n") + 1);
    EXPECT_EQ(ask.answer<114>(rig.id, empty_row), region(empty_row, empty_row));
    // The last row has no line break: its full line ends at the text's end.
    EXPECT_EQ(ask.answer<116>(rig.id, size), region(size - 4, size));
    // Point 3 is in row 0 and 12 in row 1, so both rows are taken whole although the region is
    // reversed. This one stops at 26, before the break; the full lines below take the break in and
    // end at 27.
    EXPECT_EQ(ask.answer<115>(rig.id, region(12, 3)), region(0, empty_row - 1));
    EXPECT_EQ(ask.answer<117>(rig.id, region(3, 12)), region(0, empty_row));
    EXPECT_EQ(ask.answer<118>(rig.id, int64_t(1)), region(0, 3));
    // Point 1 lies in "def", 0 to 3, and 5 just behind the "f" at 4, so the region grows at its
    // start and keeps its end.
    EXPECT_EQ(ask.answer<119>(rig.id, region(5, 1)), region(0, 5));
}

}  // namespace
