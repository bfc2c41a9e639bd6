// Bad input: NUL bytes, lone carriage returns, invalid UTF-8 and a side of
// ten million lines give hunks that turn the old text into the new one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/line_diff/line_diff.h"
#include "tests/support/line_starts.h"

namespace {

using zgit::diff_algorithm;

// The old text with each hunk's lines replaced by its new span.
std::string applied(std::string const& old_text, std::vector<zgit::text_hunk> const& hunks) {
    // When a hunk reaches the end of the old text, old_start + old_count equals the line count, so
    // starts needs an entry one past the last line.
    std::vector<size_t> const starts = line_starts(old_text);
    std::string out;
    size_t at = 0;
    for (zgit::text_hunk const& h : hunks) {
        size_t const begin = starts[static_cast<size_t>(h.old_start)];
        // Hunks must come in ascending order without overlap. Otherwise begin - at wraps to a huge
        // size_t and the append copies the rest of the text.
        out.append(old_text, at, begin - at);
        // A pure deletion has a null new_begin and adds nothing.
        if (h.new_begin) out.append(h.new_begin, h.new_end);
        at = starts[static_cast<size_t>(h.old_start + h.old_count)];
    }
    return out.append(old_text, at);
}

std::string repeated_line(std::string const& line, size_t count) {
    std::string text;
    text.reserve(line.size() * count);
    for (size_t i = 0; i < count; ++i) text += line;
    return text;
}

TEST(line_diff_bad_input, odd_bytes_give_hunks_that_apply) {
    struct byte_case {
        std::string old_text, new_text;
    };
    // The explicit lengths keep the bytes after a NUL, where the plain literal constructor would
    // stop. "one\rtwo\rthree" is a single line, since only a line feed ends one.
    byte_case const cases[] = {
        {std::string("a\0b\nc\n", 6), std::string("a\0B\nc\n", 6)},
        {std::string("\0\0\0", 3), std::string("\0\n\0", 3)},
        {"one\rtwo\rthree", "one\rtwo\n\rthree"},
        {"\r\r\r\n", "\r\n\r\r"},
        {"\xff\xc3\n\x80\x80\n", "\xff\xc3\xa9\n\x80\n"},
        {"\xed\xa0\x80\n", "\xf4\x90\x80\x80\n"},
    };
    for (byte_case const& c : cases) {
        for (diff_algorithm const a :
             {diff_algorithm::myers, diff_algorithm::minimal, diff_algorithm::patience, diff_algorithm::histogram}) {
            std::vector<zgit::text_hunk> const hunks = zgit::diff_lines(c.old_text, c.new_text, a);
            EXPECT_FALSE(hunks.empty());
            EXPECT_EQ(applied(c.old_text, hunks), c.new_text);
        }
    }
}

TEST(line_diff_bad_input, a_side_of_ten_million_lines) {
    std::string const huge = repeated_line("a\n", 10'000'000);
    std::string const small = "a\nb\na\n";
    // References let the five cases share two strings, so the 20,000,000 bytes of the large one
    // are not copied per case.
    struct side_case {
        std::string const& old_text;
        std::string const& new_text;
        diff_algorithm algorithm;
    };
    side_case const cases[] = {
        {huge, small, diff_algorithm::myers},     {small, huge, diff_algorithm::myers},
        {small, huge, diff_algorithm::minimal},   {small, huge, diff_algorithm::patience},
        {small, huge, diff_algorithm::histogram},
    };
    for (side_case const& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.algorithm));
        std::vector<zgit::text_hunk> const hunks = zgit::diff_lines(c.old_text, c.new_text, c.algorithm);
        ASSERT_FALSE(hunks.empty());
        // Comparing inside EXPECT_TRUE keeps a failure from printing both texts, as EXPECT_EQ
        // would.
        EXPECT_TRUE(applied(c.old_text, hunks) == c.new_text);
    }
}

}  // namespace
