// The edge cases of the line diff, its output and its wrappers, as tables.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/line_diff/diff_lines.h"
#include "core/line_diff/diff_prepare.h"
#include "core/line_diff/inline_diff.h"
#include "core/line_diff/line_diff.h"

namespace {

using zgit::diff_algorithm;
using zgit::line_hunk;

// The result is made from the address and byte count of s, so s must outlive its use.
zgit::diff_text text_of(std::string const& s) { return {s.data(), static_cast<int64_t>(s.size())}; }

// Every call to the line receiver, its buffers joined, with their count.
struct recorded_output {
    // calls[i] and counts[i] describe the same call, because receive pushes to both each time.
    std::vector<std::string> calls;
    std::vector<int> counts;

    // priv must be the address of a recorded_output, as unified passes it. The buffers are joined
    // by size, so a NUL inside a line is kept.
    static int receive(void* priv, zgit::diff_buffer const* buffers, int count) {
        auto* self = static_cast<recorded_output*>(priv);
        std::string joined;
        for (int i = 0; i < count; ++i) joined.append(buffers[i].data, buffers[i].size);
        self->calls.push_back(joined);
        self->counts.push_back(count);
        return 0;
    }
};

recorded_output unified(std::string const& a, std::string const& b, int64_t context, int64_t inter_hunk) {
    recorded_output out;
    zgit::diff_output_config config;
    config.context_lines = context;
    config.inter_hunk_context_lines = inter_hunk;
    // No hunk function is set here, so the headers reach the receiver as calls of their own, ahead
    // of the lines of their hunk.
    EXPECT_EQ(zgit::diff_lines(text_of(a), text_of(b), {}, config, {&out, recorded_output::receive}), 0);
    return out;
}

// Both ends are included, and to below from gives an empty text.
std::string numbered(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

TEST(line_diff_edges, hunk_ranges) {
    struct range_case {
        char const* what;
        std::string old_text, new_text;
        bool ignore_whitespace;
        std::vector<line_hunk> expected;
    };
    range_case const cases[] = {
        {"two empty texts", "", "", false, {}},
        {"two lines added to an empty text", "", "a\nb\n", false, {{0, 0, 0, 2}}},
        {"the final newline removed", "a\nb\nc\n", "a\nb\nc", false, {{2, 1, 2, 1}}},
        {"whitespace ignored, newline included", "a b\n", "ab", true, {}},
        {"an added x comes last", "x\nx\nx\n", "x\nx\nx\nx\n", false, {{3, 0, 3, 1}}},
        {"an insertion before the first line", "b\n", "a\nb\n", false, {{0, 0, 0, 1}}},
        {"an insertion after line 1", "a\nc\n", "a\nb\nc\n", false, {{1, 0, 1, 1}}},
        {"the first line deleted", "a\nb\n", "b\n", false, {{0, 1, 0, 0}}},
    };
    for (range_case const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(zgit::diff_line_ranges(c.old_text, c.new_text, diff_algorithm::myers, c.ignore_whitespace),
                  c.expected);
    }
}

TEST(line_diff_edges, text_hunk_spans) {
    std::string const old_text = "a\nc\n", new_text = "a\nb\nc\n";
    std::vector<zgit::text_hunk> const inserted = zgit::diff_lines(old_text, new_text, diff_algorithm::myers);
    ASSERT_EQ(inserted.size(), 1u);
    // The cast drops the text pointers and leaves the four numbers to compare.
    EXPECT_EQ(static_cast<line_hunk>(inserted[0]), (line_hunk{1, 0, 1, 1}));
    // An insertion has no old lines, so its old span is a null pair and not an empty range at the
    // insertion point. The new span is bytes 2 to 4 of "a\nb\nc\n", which is "b\n" with its
    // newline.
    EXPECT_EQ(inserted[0].old_begin, nullptr);
    EXPECT_EQ(inserted[0].old_end, nullptr);
    EXPECT_EQ(inserted[0].new_begin, new_text.data() + 2);
    EXPECT_EQ(inserted[0].new_end, new_text.data() + 4);

    std::vector<zgit::text_hunk> const deleted = zgit::diff_lines("a\nb\n", "b\n", diff_algorithm::myers);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(static_cast<line_hunk>(deleted[0]), (line_hunk{0, 1, 0, 0}));
}

TEST(line_diff_edges, unified_lines) {
    struct unified_case {
        char const* what;
        std::string old_text, new_text;
        int64_t context, inter_hunk;
        std::vector<std::string> expected_calls;
    };
    std::string const ten = numbered(1, 10);
    // With no context, a side with lines starts at its 0-based start plus 1, while an empty side
    // names the line before it. The insertion at 5,0 and 5,2 therefore prints as -5,0 +6,2. A
    // count of 1 is left out, as in -1 +1. The missing-newline marker arrives in the same call as
    // its line and not as a further one.
    unified_case const cases[] = {
        {"two lines inserted after line 5",
         ten,
         numbered(1, 5) + "x\ny\n" + numbered(6, 10),
         0,
         0,
         {"@@ -5,0 +6,2 @@\n", "+x\n", "+y\n"}},
        {"line 1 changed", "a\nb\n", "A\nb\n", 0, 0, {"@@ -1 +1 @@\n", "-a\n", "+A\n"}},
        {"the only line deleted", "a\n", "", 0, 0, {"@@ -1 +0,0 @@\n", "-a\n"}},
        {"a last line without newline",
         "a\nb",
         "a\nc\n",
         0,
         0,
         {"@@ -2 +2 @@\n", "-b\n\\ No newline at end of file\n", "+c\n"}},
    };
    for (unified_case const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(unified(c.old_text, c.new_text, c.context, c.inter_hunk).calls, c.expected_calls);
    }
}

TEST(line_diff_edges, a_line_without_newline_is_three_buffers) {
    recorded_output const out = unified("a\nb", "a\nc\n", 0, 0);
    ASSERT_EQ(out.counts.size(), 3u);
    // Call 0 is the header. Call 1 is "-", the line "b" and the marker, and call 2 is "+" and
    // "c\n", which needs no marker.
    EXPECT_EQ(out.counts[1], 3);
    EXPECT_EQ(out.counts[2], 2);
    // The marker brings its own leading line feed, which ends the unfinished line. One is
    // subtracted because sizeof also counts the closing NUL.
    EXPECT_EQ(sizeof zgit::diff_no_newline_marker - 1, 29u);
}

TEST(line_diff_edges, hunks_join_within_twice_the_context) {
    struct join_case {
        int gap;
        size_t hunks;
    };
    // Three lines of context follow the first change and three precede the second. A gap of 6 is
    // fully covered, so the hunks join, while a gap of 7 leaves one line uncovered and gives two
    // hunks.
    for (join_case const c : {join_case{6, 1}, join_case{7, 2}}) {
        std::string const old_text = "a\n" + numbered(1, c.gap) + "b\n";
        std::string const new_text = "A\n" + numbered(1, c.gap) + "B\n";
        size_t headers = 0;
        // Binding the loop to the calls member keeps the entire temporary recorded_output alive
        // until the loop ends. Going through a function that returns a reference to calls would
        // not extend it that way.
        for (std::string const& call : unified(old_text, new_text, 3, 0).calls)
            headers += call.compare(0, 2, "@@") == 0;
        EXPECT_EQ(headers, c.hunks) << c.gap << " unchanged lines between";
    }
}

// The expected estimates are powers of two that double when the argument reaches a power of four:
// 262143 still gives 512, and 262144, which is 4 to the 9th, gives 1024. The 16 for an argument of
// 100 is also the limit that the second half meets with a file of 100 lines.
TEST(line_diff_edges, frequency_limits) {
    EXPECT_EQ(zgit::diff_sqrt_estimate(0), 1);
    EXPECT_EQ(zgit::diff_sqrt_estimate(3), 2);
    EXPECT_EQ(zgit::diff_sqrt_estimate(15), 4);
    EXPECT_EQ(zgit::diff_sqrt_estimate(100), 16);
    EXPECT_EQ(zgit::diff_sqrt_estimate(262143), 512);
    EXPECT_EQ(zgit::diff_sqrt_estimate(262144), 1024);

    // Line 50 of 100 lines of file 1, amid unmatched lines, is discarded
    // once its class occurs 16 times in file 2.
    for (int const copies : {15, 16}) {
        std::string old_text;
        for (int i = 0; i < 100; ++i) old_text += i == 50 ? "F\n" : "u" + std::to_string(i) + "\n";
        std::string new_text;
        for (int i = 0; i < copies; ++i) new_text += "F\n";
        zgit::diff_pair pair;
        ASSERT_EQ(zgit::diff_prepare(text_of(old_text), text_of(new_text), {}, &pair), 0);
        // The count is tested first, so the index is read only when there is an entry. Indexes
        // start at 0. At 15 copies the line stays, and at 16 it goes.
        bool const kept = pair.file1.effective_count == 1 && pair.file1.effective_index[0] == 50;
        EXPECT_EQ(kept, copies == 15) << copies << " copies";
    }
}

// The expected width is the smallest number of bits whose power of two is at least the argument,
// held between 1 and 32. So 2 needs 1 bit, 3 needs 2, 1024 needs exactly 10, and 2 to the 40th is
// cut to 32.
TEST(line_diff_edges, hash_bits_and_guesses) {
    EXPECT_EQ(zgit::diff_hash_bits(0), 1u);
    EXPECT_EQ(zgit::diff_hash_bits(2), 1u);
    EXPECT_EQ(zgit::diff_hash_bits(3), 2u);
    EXPECT_EQ(zgit::diff_hash_bits(1024), 10u);
    EXPECT_EQ(zgit::diff_hash_bits(uint64_t{1} << 40), 32u);
    // The guess is one above the number of lines here: 1 for an empty text and 3 for two lines, so
    // a table sized by it is not empty.
    EXPECT_EQ(zgit::diff_guess_lines({}, 256), 1);
    std::string const text = "ab\ncd\n";
    EXPECT_EQ(zgit::diff_guess_lines(text_of(text), 256), 3);
}

// An empty file name becomes /dev/null without the a/ or b/ prefix. Equal texts give an empty
// string, without even the two file name lines, which lets callers test for a change with empty().
TEST(line_diff_edges, unified_diff_text) {
    EXPECT_EQ(zgit::unified_diff("", "x", "", "a\n"), "--- /dev/null\n+++ b/x\n@@ -0,0 +1 @@\n+a\n");
    EXPECT_EQ(zgit::unified_diff("x", "", "a\n", ""), "--- a/x\n+++ /dev/null\n@@ -1 +0,0 @@\n-a\n");
    EXPECT_EQ(zgit::unified_diff("x", "x", "a\nb\n", "a\nb\n"), "");
}

TEST(line_diff_edges, parse_hunk_header) {
    struct header_case {
        char const* text;
        bool parses;
        int64_t old_start, old_count, new_start, new_count;
    };
    // The parsed numbers are those written in the header, not 0-based starts, and a missing count
    // reads as 1. Text after the closing "@@" is ignored, but the opening, the closing and both
    // ranges are required. The last case has 20 digits, more than an int64_t can hold, and must
    // fail instead of being clamped.
    header_case const cases[] = {
        {"@@ -5,0 +6,2 @@\n", true, 5, 0, 6, 2},
        {"@@ -1 +1 @@", true, 1, 1, 1, 1},
        {"@@ -1 +0,0 @@\n", true, 1, 1, 0, 0},
        {"@@ -12,3 +14 @@ int main()", true, 12, 3, 14, 1},
        {"@@ -1 +1", false, 0, 0, 0, 0},
        {"-1 +1 @@", false, 0, 0, 0, 0},
        {"@@ -1 @@", false, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},
        {"@@ -99999999999999999999 +1 @@", false, 0, 0, 0, 0},
    };
    for (header_case const& c : cases) {
        int64_t a = 0, b = 0, d = 0, e = 0;
        ASSERT_EQ(zgit::parse_hunk_header(c.text, &a, &b, &d, &e), c.parses) << c.text;
        // The four numbers are compared only after a successful parse; what they hold after a
        // failure is not tested.
        if (c.parses) {
            EXPECT_EQ((line_hunk{a, b, d, e}), (line_hunk{c.old_start, c.old_count, c.new_start, c.new_count}))
                << c.text;
        }
    }
}

TEST(line_diff_edges, hunk_texts) {
    std::string const old_text = "a\nb\n\nc\n", new_text = "a\nB\nc\n";
    std::vector<zgit::text_hunk> const hunks = zgit::diff_lines(old_text, new_text, diff_algorithm::myers);
    ASSERT_EQ(hunks.size(), 1u);
    std::ostringstream text, header;
    zgit::hunk_to_text(text, hunks[0]);
    zgit::hunk_header_to_text(header, hunks[0]);
    EXPECT_EQ(text.str(), "@@ -1,2 +1,1 @@\n-b\n+B\n");
    EXPECT_EQ(header.str(), "@@ -1,2 +1,1 @@\n");
}

std::u32string repeated(char32_t c, size_t n) { return std::u32string(n, c); }

TEST(line_diff_edges, inline_merges_and_thresholds) {
    struct inline_case {
        char const* what;
        std::u32string old_text, new_text;
        int mode;
        std::vector<line_hunk> expected;
    };
    // In the first case the changes at 1 and 5 have 3 equal code points between them and become
    // one hunk from 1 to 6. In "aa\nbb\ncc", 4 of 8 code points change: at exactly 0.5 mode 0
    // keeps the two hunks, while mode 1 replaces them with one over the entire text. The second
    // case is also mode 1, but with 2 of 7 changed it stays below that.
    inline_case const cases[] = {
        {"two changes 3 apart merge", U"aXbcdYe", U"a1bcd2e", 0, {{1, 5, 1, 5}}},
        {"a line feed between keeps them apart", U"aXb\ndYe", U"a1b\nd2e", 1, {{1, 1, 1, 1}, {5, 1, 5, 1}}},
        {"one of ten changed", U"abcdefghij", U"abcdeXghij", 0, {{5, 1, 5, 1}}},
        {"all ten changed", U"abcdefghij", U"ABCDEFGHIJ", 0, {{0, 10, 0, 10}}},
        {"two hunks at 0.5 in mode 0", U"aa\nbb\ncc", U"AA\nbb\nCC", 0, {{0, 2, 0, 2}, {6, 2, 6, 2}}},
        {"two hunks at 0.5 in mode 1", U"aa\nbb\ncc", U"AA\nbb\nCC", 1, {{0, 8, 0, 8}}},
        {"any other mode keeps them", U"abcdefghij", U"ABCDEFGHIJ", 2, {{0, 10, 0, 10}}},
        {"equal sequences", U"same", U"same", 0, {}},
    };
    for (inline_case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<zgit::char_hunk> const hunks =
            zgit::inline_diff(c.old_text, c.new_text, diff_algorithm::myers, false, c.mode);
        // Building line hunks from the range drops the pointers, so only positions and counts are
        // compared.
        EXPECT_EQ(std::vector<line_hunk>(hunks.begin(), hunks.end()), c.expected);
    }
}

TEST(line_diff_edges, a_merged_hunk_spans_both_sides_of_its_parts) {
    // An insertion, then a deletion 2 code points on: the merged hunk's old
    // span starts where the insertion stood.
    std::u32string const old_text = U"abcXd", new_text = U"aYbcd";
    // The parts are 1,0,1,1 for the added Y and 3,1,4,0 for the removed X. Merged they give
    // 1,3,1,3, so both spans also hold the equal "bc" between them. Mode 2 still merges close
    // hunks, although it applies no threshold.
    std::vector<zgit::char_hunk> const hunks = zgit::inline_diff(old_text, new_text, diff_algorithm::myers, false, 2);
    ASSERT_EQ(hunks.size(), 1u);
    EXPECT_EQ(std::u32string(hunks[0].old_begin, hunks[0].old_end), U"bcX");
    EXPECT_EQ(std::u32string(hunks[0].new_begin, hunks[0].new_end), U"Ybc");
}

TEST(line_diff_edges, sequences_beyond_the_limit_are_one_hunk) {
    // 65537 is one above the longest length that is compared. Beyond it even identical texts are
    // reported as entirely changed, so a caller can't take a hunk as proof of a difference. At
    // 65536 equal texts give no hunk.
    std::u32string const long_text = repeated(U'a', 65537);
    std::vector<zgit::char_hunk> const hunks = zgit::inline_diff(long_text, long_text, diff_algorithm::myers, false, 0);
    ASSERT_EQ(hunks.size(), 1u);
    EXPECT_EQ(static_cast<line_hunk>(hunks[0]), (line_hunk{0, 65537, 0, 65537}));
    EXPECT_EQ(hunks[0].old_begin, long_text.data());
    EXPECT_EQ(hunks[0].new_end, long_text.data() + long_text.size());
    EXPECT_TRUE(
        zgit::inline_diff(repeated(U'a', 65536), repeated(U'a', 65536), diff_algorithm::myers, false, 0).empty());
}

TEST(line_diff_edges, code_points_utf8_cannot_encode) {
    struct code_point_case {
        std::u32string old_text, new_text;
        std::vector<line_hunk> expected;
    };
    // The comparison must work on the code point values. If lone surrogates or values above
    // 0x10FFFF were first turned into one replacement character, the first and third pairs would
    // look equal. 0xD80A ends in the byte 0x0A but must not count as a line feed. Its literal is
    // split because the hex escape would otherwise take in the "b".
    code_point_case const cases[] = {
        {U"a\xD800z", U"a\xD801z", {{1, 1, 1, 1}}},
        {U"a\xD800z", U"a\xD800z", {}},
        {std::u32string(U"a") + char32_t(0x110000) + U"z",
         std::u32string(U"a") + char32_t(0x110001) + U"z",
         {{1, 1, 1, 1}}},
        {U"a\nb",
         U"a\xD80A"
         U"b",
         {{1, 1, 1, 1}}},
        {U"a\nb", U"a\n\nb", {{2, 0, 2, 1}}},
    };
    for (code_point_case const& c : cases) {
        std::vector<zgit::char_hunk> const hunks =
            zgit::diff_code_points(c.old_text, c.new_text, diff_algorithm::myers, false);
        EXPECT_EQ(std::vector<line_hunk>(hunks.begin(), hunks.end()), c.expected);
    }
}

// 65 classes of file 1 whose ids share the first bucket of a 128-bucket
// index: the histogram's index of the lines after the common head fails.
std::string chain_limit_text(bool with_tail) {
    std::string text;
    for (int i = 0; i < 8400; ++i) text += "u" + std::to_string(i) + "\n";
    if (!with_tail) return text + "y\n";
    // The numbers run from 255 to 8383 in steps of 127. All are below 8400, so each tail line
    // repeats one of the head and adds no new class.
    for (int k = 1; k <= 65; ++k) text += "u" + std::to_string(127 * k + 128) + "\n";
    return text;
}

TEST(line_diff_edges, a_failed_comparison_is_one_whole_hunk) {
    std::string const old_text = chain_limit_text(true), new_text = chain_limit_text(false);
    zgit::diff_output_config config;
    // The hunk function does nothing, so the empty receiver is not needed and the call is made for
    // its return value alone.
    config.hunk_function = [](int64_t, int64_t, int64_t, int64_t, void*) { return 0; };
    ASSERT_EQ(zgit::diff_lines(text_of(old_text), text_of(new_text), {zgit::diff_histogram}, config, {}), -1);

    // The old text has 8400 + 65 lines and the new one 8400 + 1. The low-level call reports the
    // failure as -1, but the wrappers return no error: they give this single hunk, which is still
    // a correct edit even though 8400 lines are equal.
    line_hunk const whole{0, 8465, 0, 8401};
    EXPECT_EQ(zgit::diff_line_ranges(old_text, new_text, diff_algorithm::histogram, false),
              std::vector<line_hunk>{whole});
    std::vector<zgit::text_hunk> const hunks = zgit::diff_lines(old_text, new_text, diff_algorithm::histogram);
    ASSERT_EQ(hunks.size(), 1u);
    EXPECT_EQ(static_cast<line_hunk>(hunks[0]), whole);
    EXPECT_EQ(hunks[0].old_end, old_text.data() + old_text.size());
    // Myers has no such limit.
    EXPECT_EQ(zgit::diff_line_ranges(old_text, new_text, diff_algorithm::myers, false),
              (std::vector<line_hunk>{{8400, 65, 8400, 1}}));
}

}  // namespace
