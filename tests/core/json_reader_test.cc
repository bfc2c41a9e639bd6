/*
 * Exercises the JSON reader at three levels: whole texts through parse_value, single numbers
 * through parse_number, and string scanning through a scanner and parse_string. Fixed cases sit in
 * tables of input and expected result, while generated cases use seeded random engines, so a
 * failing round comes back identically on the next run. The generated tests need an independent
 * answer: std::from_chars supplies the numbers, and line_columns walks the text byte by byte to
 * supply the positions. Lines and columns count from zero, and columns count bytes rather than
 * characters. The tests share helper functions but pass no mutable state to one another, so their
 * order does not matter.
 */
#include "core/json_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "core/value.h"

namespace {

// One failing text with the exact message and place expected. The text is a std::string because
// some rows are assembled by nested, while the message stays a C string to match what the parser
// hands out.
struct error_case {
    std::string text;
    char const* message;
    int line;
    int column;
};

// Repeats open, then inner, then close, so nested(2, "[", "]", "1") gives "[[1]]". With an empty
// inner and an opener such as {"k": the innermost object has no value, which is harmless where the
// depth limit is hit before that point.
std::string nested(int depth, char const* open, char const* close, char const* inner = "") {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += inner;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

TEST(json_reader, errors_carry_message_line_and_column) {
    // Depth rows compute their column from the length of the opener. The opener {"k": has 5 bytes,
    // so the 513th brace, the first one over the limit of 512, stands at 512 * 5. The opener
    // [{"a": has 6 bytes and adds two levels, so 256 repetitions use up the limit and the next
    // bracket stands at 256 * 6. With 510 brackets before "[1, -]", the minus sign is 4 bytes into
    // the inner text, hence 510 + 4.
    std::vector<error_case> const cases = {
        {"[,]", "Expected value", 0, 1},
        {"[1, ,]", "Expected value", 0, 4},
        {"{a: 1}", "Expected value", 0, 1},
        {"NaN", "Expected value", 0, 0},
        {"Infinity", "Expected value", 0, 0},
        {"-Infinity", "Expected value", 0, 0},
        {"'single'", "Expected value", 0, 0},
        {"{\"a\": }", "Expected value", 0, 6},
        {"\"open", "Expected value", 0, 0},
        {"[\"ends in a backslash\\", "Expected value", 0, 1},
        {"[", "Expected character", 0, 1},
        {"[1,", "Expected character", 0, 3},
        {"[1", "Expected character", 0, 2},
        {"{\"a\": 1", "Expected character", 0, 7},
        {"[1 /* open comment", "Expected character", 0, 18},
        {"{", "Expected string", 0, 1},
        {"{\"a\": 1,", "Expected string", 0, 8},
        {"{\"a\" 1}", "Expected ':'", 0, 5},
        {"{\"a\"", "Expected ':'", 0, 4},
        {"[1 2]", "Unexpected character, expected a comma or closing bracket", 0, 3},
        {"[truex]", "Unexpected character, expected a comma or closing bracket", 0, 5},
        {"[nullx]", "Unexpected character, expected a comma or closing bracket", 0, 5},
        {"{\"a\": 1 \"b\": 2}", "Unexpected character, expected a comma or closing bracket", 0, 8},
        {"{\"a\": 1]", "Unexpected character, expected a comma or closing bracket", 0, 7},
        {"nullx", "Unexpected trailing characters", 0, 4},
        {"{} x", "Unexpected trailing characters", 0, 3},
        {"1 2", "Unexpected trailing characters", 0, 2},
        {"[] /* c */ ]", "Unexpected trailing characters", 0, 11},
        // String errors point at the opening quote.
        {"[\"a\nb\"]", "Unexpected newline", 0, 1},
        {"  \"a\rb\"", "Unexpected newline", 0, 2},
        {"\"\\q\"", "Invalid escape", 0, 0},
        {"\"\\U0041\"", "Invalid escape", 0, 0},
        {"[1, \"\\u12\"]", "\\u requires exactly 4 hex digits to follow", 0, 4},
        {"\"\\u12", "\\u requires exactly 4 hex digits to follow", 0, 0},
        {"\"\\u00g1\"", "\\u requires exactly 4 hex digits to follow", 0, 0},
        {"\"\\ud800\\u12\"", "\\u requires exactly 4 hex digits to follow", 0, 0},
        {"\"\\ud800\"", "Invalid codepoint", 0, 0},
        {"\"\\ud800x\"", "Invalid codepoint", 0, 0},
        {"\"\\ud800\\u0041\"", "Invalid codepoint", 0, 0},
        {"\"\\ud800\\ud800\"", "Invalid codepoint", 0, 0},
        {"\"\\udc00\"", "Invalid codepoint", 0, 0},
        {"{\"\\uDFFF\": 1}", "Invalid codepoint", 0, 1},
        // Incomplete numbers are not read as 0.
        {"-", "Expected value", 0, 0},
        {"[-]", "Expected value", 0, 1},
        {"1e", "Expected value", 0, 0},
        {"[1e+]", "Expected value", 0, 1},
        {"1.5E-", "Expected value", 0, 0},
        {"-.", "Expected value", 0, 0},
        {"-e5", "Expected value", 0, 0},
        // Lines: CR LF and LF CR are one break, CR CR and LF LF two.
        {"{\r\n\"a\": 1\r\n  x}", "Unexpected character, expected a comma or closing bracket", 2, 2},
        {"[\n\r1,\r\rx]", "Expected value", 3, 0},
        {"[\n\n\n  1,\n\r  ?]", "Expected value", 4, 2},
        {"/* a\nb */ [1, // c\n x]", "Expected value", 2, 1},
        {"/* a\r\n\r\n */ 1 x", "Unexpected trailing characters", 2, 6},
        // The byte-order mark is skipped and not counted.
        {"\xEF\xBB\xBF[x]", "Expected value", 0, 1},
        {"\xEF\xBB\xBF\xEF\xBB\xBF", "Expected value", 0, 0},
        {nested(513, "[", "]"), "Maximum stack depth exceeded", 0, 512},
        {nested(513, "{\"k\":", "}"), "Maximum stack depth exceeded", 0, 512 * 5},
        // A number is a value of its own depth, in arrays as elsewhere.
        {nested(512, "[", "]", "1"), "Maximum stack depth exceeded", 0, 512},
        {nested(510, "[", "]", "[1, -]"), "Expected value", 0, 510 + 4},
        // Numbers separated by bare commas, read as one run.
        {"[1,-]", "Expected value", 0, 3},
        {"[0,1.5,2e]", "Expected value", 0, 7},
        {"[\n1,2,-.,3]", "Expected value", 1, 4},
        {"[1,2x]", "Unexpected character, expected a comma or closing bracket", 0, 4},
        {"[1,2,", "Expected character", 0, 5},
        {nested(511, "[", "]", "1,-"), "Expected value", 0, 513},
        {"\n" + nested(300, "[{\"a\":", "}]"), "Maximum stack depth exceeded", 1, 256 * 6},
    };
    for (error_case const& c : cases) {
        // The nested texts run to thousands of bytes, so the trace shows just their first 80.
        SCOPED_TRACE(c.text.size() > 80 ? c.text.substr(0, 80) + "..." : c.text);
        // Starts as a string so that the kind check at the end of the loop proves a failed
        // parse_value resets its output to null instead of leaving the old value there.
        value v("not touched");
        // Neither -7 can be a real position, so an output that was never written shows up as a
        // mismatch.
        int line = -7, column = -7;
        char const* message = nullptr;
        EXPECT_FALSE(parse_value(c.text, &v, &line, &column, &message));
        EXPECT_STREQ(message, c.message);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(v.kind(), vkNULL);
    }
}

TEST(json_reader, outputs_are_optional_and_untouched_on_success) {
    value v;
    // A failing text is used here because that is when the parser has a line, column and message
    // to report, and it must skip each null pointer.
    EXPECT_FALSE(parse_value("[", &v, nullptr, nullptr, nullptr));
    int line = -7, column = -7;
    char const* message = "kept";
    // Success must not write the three error outputs: a caller may keep earlier contents in them
    // and has to look at the return value, not at the message, to learn whether parsing failed.
    EXPECT_TRUE(parse_value("[1]", &v, &line, &column, &message));
    EXPECT_EQ(line, -7);
    EXPECT_EQ(column, -7);
    EXPECT_STREQ(message, "kept");
}

// Parses a text that is expected to be valid and returns the value. It uses EXPECT_TRUE because
// the ASSERT macros return without a value and so cannot be used in a function returning one;
// after a failure the caller therefore still receives whatever parse_value left in v.
value parse_ok(std::string const& text) {
    value v;
    char const* message = nullptr;
    // The message stays null unless the parser sets it, and streaming a null C string is
    // undefined, hence the fallback to an empty one.
    EXPECT_TRUE(parse_value(text, &v, nullptr, nullptr, &message)) << text << ": " << (message ? message : "");
    return v;
}

// Builds the expected array by hand, without the parser. An empty list still gives an array and
// not null, since set_array runs before the loop.
value ints(std::vector<int64_t> const& values) {
    value v;
    value_array& elements = v.set_array();
    for (int64_t i : values) elements.push_back(value::make_int(i));
    return v;
}

TEST(json_reader, accepts_comments_trailing_commas_and_empty_texts) {
    struct accepted {
        std::string text;
        value expected;
    };
    // Two maps with the same key and different values: the row with "a" twice must equal a2, which
    // shows that the later member wins.
    value_map a1;
    a1["a"] = value::make_int(1);
    value_map a2;
    a2["a"] = value::make_int(2);
    // Texts holding nothing but blanks, comments or a byte-order mark read as null rather than
    // failing, and a block comment that never closes runs to the end of the text. The same
    // ints({1, 2}) is expected for elements at different columns and even on different lines, so
    // equality of values must not depend on source positions.
    std::vector<accepted> const cases = {
        {"", value()},
        {"   \r\n\t ", value()},
        {"// only a comment", value()},
        {"/* only a comment */", value()},
        {"/* never closed", value()},
        {"\xEF\xBB\xBF", value()},
        {"[1, 2,]", ints({1, 2})},
        {"[1, 2, /* c */ ]", ints({1, 2})},
        {"[]", ints({})},
        {"[ ]", ints({})},
        {"{\"a\": 1,}", value(a1)},
        {"{\"a\": 1, \"a\": 2}", value(a2)},
        {"{\"a\" // key\n : /* colon */ 1 // after\n}", value(a1)},
        {"[1//x\n,2/**/,/**/]", ints({1, 2})},
        {"\xEF\xBB\xBF[1]", ints({1})},
    };
    for (accepted const& c : cases) {
        SCOPED_TRACE(c.text);
        value v;
        char const* message = nullptr;
        ASSERT_TRUE(parse_value(c.text, &v, nullptr, nullptr, &message)) << message;
        EXPECT_EQ(v, c.expected);
    }
}

TEST(json_reader, literal_words) {
    EXPECT_EQ(parse_ok("null"), value());
    EXPECT_EQ(parse_ok(" true "), value::make_bool(true));
    EXPECT_EQ(parse_ok("false"), value::make_bool(false));
    EXPECT_EQ(parse_ok("[true,false,null]").as_array().size(), 3u);
    value v;
    // A literal must match in full and in lower case: a prefix such as "nul" is an error, and so
    // is "True".
    EXPECT_FALSE(parse_value("nul", &v, nullptr, nullptr, nullptr));
    EXPECT_FALSE(parse_value("True", &v, nullptr, nullptr, nullptr));
}

TEST(json_reader, numbers) {
    double const inf = std::numeric_limits<double>::infinity();
    struct number_case {
        char const* text;
        value expected;
    };
    // A point or an exponent makes the result a double, even for whole values such as "2." or
    // "1e0"; otherwise it is an integer that saturates at the 64-bit limits. The range rows need
    // digits and exponent judged together: 123456789e301 is about 1.2e309 and overflows although
    // its exponent alone fits, while a fraction with many leading zeros times 1e400 still
    // overflows. An exponent too long for a 64-bit integer must still end up as zero and not wrap
    // round.
    std::vector<number_case> const cases = {
        {"0", value::make_int(0)},
        {"-0", value::make_int(0)},
        {"007", value::make_int(7)},
        {"-12", value::make_int(-12)},
        {"9223372036854775807", value::make_int(std::numeric_limits<int64_t>::max())},
        {"-9223372036854775808", value::make_int(std::numeric_limits<int64_t>::min())},
        {"9223372036854775808", value::make_int(std::numeric_limits<int64_t>::max())},
        {"-9223372036854775809", value::make_int(std::numeric_limits<int64_t>::min())},
        {"99999999999999999999", value::make_int(std::numeric_limits<int64_t>::max())},
        {"-99999999999999999999", value::make_int(std::numeric_limits<int64_t>::min())},
        {"1.5e3", value::make_double(1500)},
        {"1.5E+3", value::make_double(1500)},
        {"15e-1", value::make_double(1.5)},
        {"2.", value::make_double(2)},
        {"2.e3", value::make_double(2000)},
        {"-.5", value::make_double(-0.5)},
        {"0.1", value::make_double(0.1)},
        {"1e0", value::make_double(1)},
        {"1.7976931348623157e308", value::make_double(std::numeric_limits<double>::max())},
        {"4.9e-324", value::make_double(std::numeric_limits<double>::denorm_min())},
        {"1e400", value::make_double(inf)},
        {"-1e400", value::make_double(-inf)},
        {"123456789e301", value::make_double(inf)},
        {"0.000001e-999999999999999999999", value::make_double(0)},
        {"1e-400", value::make_double(0)},
        {"1000000000000000000000000000000e-1000", value::make_double(0)},
        {"0.00000000000000000000000001e400", value::make_double(inf)},
    };
    for (number_case const& c : cases) {
        SCOPED_TRACE(c.text);
        value v = parse_ok(c.text);
        EXPECT_EQ(v, c.expected) << v;
    }
    // Negative zero compares equal to positive zero, so the table above could not tell them apart;
    // the sign bit is checked on its own. A negative number that underflows keeps its sign.
    EXPECT_TRUE(std::signbit(parse_ok("-0.0").as_double()));
    EXPECT_TRUE(std::signbit(parse_ok("-1e-400").as_double()));
    EXPECT_FALSE(std::signbit(parse_ok("1e-400").as_double()));
}

TEST(json_reader, number_ends_where_the_state_machine_stops) {
    // The taken count is the number of bytes parse_number consumes from the start of the text,
    // which is also how its caller finds where to go on.
    struct span_case {
        char const* text;
        unsigned long taken;
    };
    // Bytes after the number are not examined by the conversion.
    std::vector<span_case> const cases = {
        {"12,", 2}, {"-3]", 2}, {"1.5.2", 3}, {"1e5e", 3}, {"1e+5-", 4}, {"7-1", 1}, {"0x1f", 1}, {"2.x", 2},
    };
    // Stopping early is not a failure for parse_number: "1.5.2" gives 3, the length of "1.5", and
    // "0x1f" gives 1 for its leading zero. Deciding whether the next byte is acceptable is left to
    // the caller.
    for (span_case const& c : cases) {
        SCOPED_TRACE(c.text);
        value v;
        EXPECT_EQ(parse_number(c.text, c.text + std::strlen(c.text), &v), c.taken);
    }
    // A count of 0 means no number was found, and then the output keeps its old value. This
    // differs from parse_value, which sets its output to null on failure.
    value v("untouched");
    char const lone_minus[] = "-";
    // The array also holds a terminating null byte, so the end is given as lone_minus + 1 to leave
    // just the minus sign in range.
    EXPECT_EQ(parse_number(lone_minus, lone_minus + 1, &v), 0u);
    EXPECT_EQ(v, value("untouched"));
}

TEST(json_reader, doubles_of_every_digit_count_read_as_from_chars_reads_them) {
    // Integer and fraction parts of 0 to 24 digits, so that the digits read
    // eight or sixteen or fewer at a time end at every offset and past 19
    // digits, with a byte after the number that is no digit, or the end of
    // the text; then the same with more text after them, where whole blocks
    // of bytes are read at once.
    std::mt19937_64 rng(17);
    for (int integer_digits = 0; integer_digits <= 24; ++integer_digits) {
        for (int fraction_digits = 0; fraction_digits <= 24; ++fraction_digits) {
            // The first five endings leave few or no bytes after the number; the last two supply
            // enough for whole blocks to be read across the number's end, with digits that must
            // not leak into the result.
            for (std::string after : {"", ",", "]", "e-7", "E+12", ",12345678901234567890123456789.0123456789]",
                                      "E+12,0.12345678901234567890123456789]"}) {
                std::string number = rng() & 1 ? "-" : "";
                for (int i = 0; i < integer_digits; ++i) number += static_cast<char>('0' + rng() % 10);
                // The point is forced when there are no integer digits, giving forms such as
                // ".25". With integer digits and no fraction it is left out, so those texts stay
                // integers unless an exponent follows.
                if (fraction_digits > 0 || integer_digits == 0) number += '.';
                for (int i = 0; i < fraction_digits; ++i) number += static_cast<char>('0' + rng() % 10);
                // Without any digit the text would be a bare point, with or without a sign, which
                // is not a number.
                if (integer_digits + fraction_digits == 0) continue;
                std::string const text = number + after;
                bool const exponent = after[0] == 'e' || after[0] == 'E';
                // The exact bytes parse_number should take. For "E+12,0.123..." the comma is at
                // offset 4, so "E+12" belongs to the number; for "e-7" find returns npos and
                // substr takes the whole ending; without an exponent nothing is added.
                std::string const span = number + after.substr(0, exponent ? after.find(',') : 0);
                SCOPED_TRACE(text);
                double expected = 0;
                // The result code can be ignored: at most 24 digits with an exponent from -7 to 12
                // stay well inside the range of a double.
                std::from_chars(span.data(), span.data() + span.size(), expected);
                value v;
                ASSERT_EQ(parse_number(text.data(), text.data() + text.size(), &v), span.size());
                // The parser chooses the kind, so both branches check it: an integer is allowed
                // just when the text has no fraction and no exponent.
                if (v.kind() == vkINT) {
                    // Integers saturate at the 64-bit limits.
                    EXPECT_TRUE(fraction_digits == 0 && span == number);
                    int64_t integer = 0;
                    // On overflow from_chars leaves its output unchanged, so the saturated limit
                    // is picked by sign. From 20 digits on most of the generated integers go this
                    // way, as the largest 64-bit value has 19.
                    if (std::from_chars(span.data(), span.data() + span.size(), integer).ec != std::errc())
                        integer = span[0] == '-' ? INT64_MIN : INT64_MAX;
                    EXPECT_EQ(v.as_int(), integer);
                } else {
                    ASSERT_EQ(v.kind(), vkDOUBLE);
                    // Comparing bits and not values catches a lost sign on zero as well as an
                    // error in the last place.
                    EXPECT_EQ(std::bit_cast<uint64_t>(v.as_double()), std::bit_cast<uint64_t>(expected));
                }
            }
        }
    }
}

TEST(json_reader, numbers_ending_the_text_are_read_without_looking_past_it) {
    // Each number ends right at an unreadable page, so that a block read
    // beyond the end of the text faults; integer and fraction parts of every
    // length that the block reads may meet.
    long const page = sysconf(_SC_PAGESIZE);
    // Two adjacent pages are mapped and the second is then made unreadable, so reading even one
    // byte past the first page stops the test with a fault.
    void* const pages = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    char* const guard = static_cast<char*>(pages) + page;
    ASSERT_EQ(mprotect(guard, page, PROT_NONE), 0);
    for (int integer_digits = 0; integer_digits <= 20; ++integer_digits) {
        // A count of -1 means no point at all and 0 means a point with nothing after it: "12"
        // against "12.".
        for (int fraction_digits = -1; fraction_digits <= 20; ++fraction_digits) {
            for (char const* before : {"", "-", "[1,", "[-"}) {
                std::string number = before;
                for (int i = 0; i < integer_digits; ++i) number += static_cast<char>('1' + i % 9);
                if (fraction_digits >= 0) number += '.';
                for (int i = 0; i < fraction_digits; ++i) number += static_cast<char>('1' + i % 9);
                // The number may be empty here, when there is no prefix, digit or point. Indexing
                // a std::string at its size is defined and gives a null character, so the test for
                // a bracket still works.
                std::string const text = number[0] == '[' ? number + "]" : number;
                // The copy ends exactly at the guard and has no terminator, so the parser must
                // rely on the end pointer alone. The longest text is under 50 bytes and fits
                // easily in the page before.
                char* const copy = guard - text.size();
                std::memcpy(copy, text.data(), text.size());
                SCOPED_TRACE(text);
                value v;
                // A number needs at least one digit on either side of the point. "-", "." and "-."
                // have none, so parse_number must return 0 for them. The max keeps the -1 that
                // means "no point" from cancelling an integer digit.
                bool const complete = integer_digits + std::max(fraction_digits, 0) > 0;
                if (text[0] == '[') {
                    // An element starts with a digit or a minus sign, never a point.
                    bool const read = parse_value(substring(copy, guard), &v, nullptr, nullptr, nullptr);
                    // With no integer digits the outcome varies: "[1,]" is a valid trailing comma
                    // while "[1,.1]" is not an array of numbers. Those texts are still parsed,
                    // because the point of the test is that no read goes past the end, but their
                    // result is not checked.
                    if (integer_digits > 0) {
                        EXPECT_TRUE(read);
                    }
                } else if (!text.empty()) {
                    EXPECT_EQ(parse_number(copy, guard, &v), complete ? text.size() : 0u);
                }
            }
        }
    }
    munmap(pages, 2 * page);
}

TEST(json_reader, coordinates_printed_to_17_digits_read_back_exactly) {
    // Longitudes and latitudes as geographic files print them ("-65.613616999999977"):
    // 17 significant digits, a sign, one point and no exponent. Each must
    // read back as the double printed, and as from_chars reads it.
    std::mt19937_64 rng(65);
    std::uniform_real_distribution<double> coordinate(-180.0, 180.0);
    for (int i = 0; i < 100000; ++i) {
        double const d = coordinate(rng);
        char text[64];
        // Seventeen significant digits are enough to identify any double, which is what makes an
        // exact round trip a fair demand.
        auto [end, ec] = std::to_chars(text, text + sizeof text, d, std::chars_format::general, 17);
        ASSERT_EQ(ec, std::errc());
        // A comma, then the digits of the next coordinate to the buffer's end.
        *end = ',';
        // Fills the rest of the buffer with digits, so that a block read running past the comma
        // meets plausible digits and not zeros.
        for (char* p = end + 1; p != text + sizeof text; ++p) *p = static_cast<char>('0' + (p - text) % 10);
        SCOPED_TRACE(std::string(text, end));
        double expected = 0;
        std::from_chars(text, end, expected);
        // Checks the premise first: if from_chars did not return the printed double, a mismatch
        // below would say nothing about parse_number.
        ASSERT_EQ(expected, d);
        // The same number is read twice, once with a single byte after it and once with the whole
        // rest of the buffer. Both must give the same bits, whether or not there is room to read a
        // full block.
        for (char const* text_end : {end + 1, text + sizeof text}) {
            value v;
            ASSERT_EQ(parse_number(text, text_end, &v), static_cast<unsigned long>(end - text));
            ASSERT_EQ(v.kind(), vkDOUBLE);
            EXPECT_EQ(std::bit_cast<uint64_t>(v.as_double()), std::bit_cast<uint64_t>(d));
        }
    }
}

TEST(json_reader, strings) {
    struct string_case {
        std::string text;
        std::string expected;
    };
    // Expected strings are UTF-8 bytes. A surrogate pair is joined into one code point: for d83d
    // and de00 that is 0x10000 + (0x3d << 10) + 0x200 = 0x1f600, encoded in four bytes. The row
    // with an escaped null needs an explicit length of 3, since construction from a C string would
    // stop after the "a".
    std::vector<string_case> const cases = {
        {R"("")", ""},
        {R"("plain")", "plain"},
        {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
        {R"("\u00e9")", "\xC3\xA9"},
        {R"("\u00E9\u20AC")", "\xC3\xA9\xE2\x82\xAC"},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
        {R"("\uDBFF\uDFFF")", "\xF4\x8F\xBF\xBF"},
        {R"("a\u0000b")", std::string("a\0b", 3)},
        {R"("\uFFFF")", "\xEF\xBF\xBF"},
        // Raw bytes pass unchanged: tabs, control bytes, and bytes that are
        // not UTF-8 at all.
        {"\"\t\x01\x7f\"", "\t\x01\x7f"},
        {"\"\xFF\xC3(\"", "\xFF\xC3("},
        {"\"a longer string of more than eight bytes with one \\n escape in it\"",
         "a longer string of more than eight bytes with one \n escape in it"},
    };
    for (string_case const& c : cases) {
        SCOPED_TRACE(c.text);
        value v = parse_ok(c.text);
        ASSERT_EQ(v.kind(), vkSTRING);
        EXPECT_EQ(v.as_string(), c.expected);
    }
}

// The plain runs of a string are scanned in blocks; each byte that ends a
// run is tried at every offset across two blocks, in strings that close and
// in texts that end inside the string.
TEST(json_reader, string_specials_at_every_offset) {
    // Varying the head moves the special byte through the blocks, and varying the tail changes how
    // many bytes are left after it.
    for (int before = 0; before < 40; ++before) {
        for (int after = 0; after < 20; after += 3) {
            std::string const head(static_cast<size_t>(before), 'a');
            std::string const tail(static_cast<size_t>(after), 'b');
            SCOPED_TRACE(std::to_string(before) + " " + std::to_string(after));

            value v = parse_ok("\"" + head + "\\\"" + tail + "\"");
            EXPECT_EQ(v.as_string(), head + "\"" + tail);
            // The six bytes of the escape become two in the result, so the plain bytes after it
            // land at a different offset from the one they had in the text.
            v = parse_ok("\"" + head + "\\u00e9" + tail + "\\n\"");
            EXPECT_EQ(v.as_string(), head + "\xC3\xA9" + tail + "\n");
            // Here the closing quote is the byte that ends the run, with more text behind it; a
            // quote that is overlooked would join the two strings.
            v = parse_ok("[\"" + head + "\", \"" + tail + "\"]");
            ASSERT_EQ(v.as_array().size(), 2u);
            EXPECT_EQ(v.as_array()[0].as_string(), head);

            value out;
            char const* message = nullptr;
            int line = -1, column = -1;
            EXPECT_FALSE(parse_value("\n  \"" + head + "\r" + tail + "\"", &out, &line, &column, &message));
            EXPECT_STREQ(message, "Unexpected newline");
            EXPECT_EQ(line, 1);
            EXPECT_EQ(column, 2);
            // Both texts end inside the string, one in a plain run after an escape and one right
            // after a backslash, where there is no byte left to name the escape. The error is a
            // missing value and not an invalid escape.
            EXPECT_FALSE(parse_value("\"" + head + "\\t" + tail, &out, nullptr, nullptr, &message));
            EXPECT_STREQ(message, "Expected value");
            EXPECT_FALSE(parse_value("\"" + head + "\\", &out, nullptr, nullptr, &message));
            EXPECT_STREQ(message, "Expected value");
        }
    }
}

TEST(json_reader, parse_string_leaves_the_scanner_at_the_quote_on_failure) {
    std::string text = "\"abc\\q\" x";
    scanner s(text, "//", "/*", "*/");
    std::string out = "kept";
    EXPECT_FALSE(parse_string(s, &out));
    EXPECT_STREQ(s.error, "Invalid escape");
    // The bad escape is at offset 4, yet the column is 0, that of the opening quote.
    EXPECT_EQ(s.error_column, 0);

    std::string good = "\"abc\" x";
    scanner t(good, "//", "/*", "*/");
    EXPECT_TRUE(parse_string(t, &out));
    EXPECT_EQ(out, "abc");
    // On success the cursor stands just after the closing quote: 1 + 3 + 1 = 5 bytes into the
    // text.
    EXPECT_EQ(t.cur, good.data() + 5);

    std::string not_a_string = "abc";
    scanner u(not_a_string, "//", "/*", "*/");
    EXPECT_FALSE(parse_string(u, &out));
    // When the next byte is no quote, parse_string returns false without setting an error or
    // moving, which leaves the caller free to try something else or to report its own message. A
    // false result therefore does not imply that error is set.
    EXPECT_EQ(u.error, nullptr);
    EXPECT_EQ(u.cur, not_a_string.data());
}

TEST(json_reader, scanner_with_other_comment_markers) {
    std::string text = "# line\n  ;; block\n ;; x";
    // The block comment opens and closes with the same marker, so the scanner has to look for the
    // closing one after the opening one and not match it against itself.
    scanner s(text, "#", ";;", ";;");
    s.advance();
    EXPECT_EQ(*s.cur, 'x');
    EXPECT_EQ(s.line, 2);
    // The last line is " ;; x": one blank, two marker bytes and another blank put the x at column
    // 4. The line is 2 because the break inside the block comment counts too.
    EXPECT_EQ(s.column(), 4);

    // Without comment markers only blanks are skipped.
    std::string slash = " // x";
    scanner t(slash, "", "", "");
    t.advance();
    EXPECT_EQ(t.cur, slash.data() + 1);
}

TEST(json_reader, first_error_wins) {
    std::string text = "abc";
    scanner s(text, "//", "/*", "*/");
    // Moves off the start so that the recorded column differs from zero.
    ++s.cur;
    s.set_error("first");
    // An error sends the cursor to the end, so whatever scans next finds no more input. The column
    // must therefore be taken before the jump: it stays 1 below, where the end of the text would
    // have given 3.
    EXPECT_EQ(s.cur, s.end);
    s.set_error("second");
    EXPECT_STREQ(s.error, "first");
    EXPECT_EQ(s.error_column, 1);
}

TEST(json_reader, depth_limit_is_inclusive) {
    // An empty array at level 512 is still accepted; the error table holds the matching rejection
    // at 513.
    EXPECT_EQ(parse_ok(nested(512, "[", "]")).kind(), vkARRAY);
    // 511 objects and a scalar member at depth 512.
    EXPECT_EQ(parse_ok(nested(511, "{\"k\":", "}").insert(511 * 5, "1")).kind(), vkOBJECT);
    // 511 arrays and a number element at depth 512, with its position.
    value const deep = parse_ok(nested(511, "[", "]", "1"));
    // Points into deep, which must outlive the walk down to the innermost element.
    value const* element = &deep;
    while (element->kind() == vkARRAY) element = &element->as_array().at(0);
    EXPECT_EQ(element->as_int(), 1);
    // The number follows 511 brackets on the first line, so its column is 511.
    EXPECT_EQ(element->source_position(), value::make_source_position(0, 511));
}

// The line and byte column of every offset of a text, a line break being
// CR, LF, or either followed by the other.
std::vector<std::pair<int, int>> line_columns(std::string const& text) {
    std::vector<std::pair<int, int>> out;
    int line = 0;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out.emplace_back(line, static_cast<int>(i - line_start));
        char const c = text[i];
        if (c != '\n' && c != '\r') continue;
        // Two different break bytes in a row form one break, while two equal ones are two. The
        // second byte still belongs to the line it ends and gets its own entry, so that the result
        // can be indexed by text offset: "a\r\nb" gives (0,0), (0,1), (0,2), (1,0).
        if (i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == '\r') && text[i + 1] != c) {
            out.emplace_back(line, static_cast<int>(i + 1 - line_start));
            ++i;
        }
        ++line;
        line_start = i + 1;
    }
    return out;
}

// The text is an array of the numbers 0, 1, ..., element i starting at
// starts[i]: each has its number and the line and column a plain walk over
// the text gives.
void expect_numbered_elements_at(std::string const& text, std::vector<std::size_t> const& starts) {
    SCOPED_TRACE(text);
    std::vector<std::pair<int, int>> const places = line_columns(text);
    value v = parse_ok(text);
    // ASSERT_EQ leaves this helper only, and the calling test goes on to its next round. It has to
    // come before the loop, which indexes the parsed array by the positions in starts.
    ASSERT_EQ(v.as_array().size(), starts.size());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        EXPECT_EQ(v.as_array()[i].as_int(), static_cast<int64_t>(i));
        EXPECT_EQ(v.as_array()[i].source_line(), places[starts[i]].first) << "element " << i;
        EXPECT_EQ(v.as_array()[i].source_column(), places[starts[i]].second) << "element " << i;
    }
}

// Elements separated by runs of blanks of every kind and length, short and
// longer than a 16-byte block: every element's line and column are the
// ones a plain walk over the text gives.
TEST(json_reader, source_positions_after_runs_of_blanks) {
    std::mt19937 random(5);
    char const* const blanks[] = {" ", "\t", "\n", "\r", "\r\n", "\n\r"};
    for (int round = 0; round < 300; ++round) {
        std::string text = "[";
        std::vector<std::size_t> starts;
        int const elements = 1 + static_cast<int>(random() % 12);
        for (int e = 0; e < elements; ++e) {
            if (e) text += ',';
            // The run counts pieces, and a piece may have two bytes, so 47 pieces can reach 94
            // bytes. Neighbouring pieces may also merge, as when "\r" is followed by "\n";
            // expected positions are therefore worked out from the finished text and not counted
            // while building it.
            int const run = static_cast<int>(random() % 48);
            // Mostly spaces, as indentation is.
            for (int b = 0; b < run; ++b) text += blanks[random() % 3 == 0 ? random() % 6 : 0];
            // Records the offset before the number is appended, so it marks the first digit.
            starts.push_back(text.size());
            text += std::to_string(e);
        }
        text += ']';
        SCOPED_TRACE("round " + std::to_string(round));
        expect_numbered_elements_at(text, starts);
    }
}

// Elements after line and block comments of every length, short and longer
// than a 16-byte block, holding line breaks of every kind and lone '*' and
// '/': every element's line and column are the ones a plain walk gives.
TEST(json_reader, source_positions_after_comments) {
    std::mt19937 random(7);
    char const* const inside[] = {"a", " ", "*", "/", "\t", "\"", "x*", "*\n", "\r", "\r\n", "\n\r", "**"};
    for (int round = 0; round < 400; ++round) {
        std::string text = "[";
        std::vector<std::size_t> starts;
        int const elements = 1 + static_cast<int>(random() % 8);
        for (int e = 0; e < elements; ++e) {
            if (e) text += ',';
            int const comments = static_cast<int>(random() % 3);
            for (int c = 0; c < comments; ++c) {
                bool const line = random() % 2;
                text += line ? "//" : "/*";
                int const length = static_cast<int>(random() % 40);
                for (int i = 0; i < length; ++i) {
                    std::string piece = inside[random() % std::size(inside)];
                    // A line break would end a line comment and expose the rest of it as text, so
                    // such pieces are replaced.
                    if (line && piece.find_first_of("\r\n") != std::string::npos) piece = "y";
                    // A '*' right before a '/' would end the block early.
                    if (!line && piece[0] == '/' && text.back() == '*') piece = "z";
                    text += piece;
                }
                text += line ? (random() % 2 ? "\n" : "\r\n") : "*/";
            }
            starts.push_back(text.size());
            text += std::to_string(e);
        }
        text += ']';
        SCOPED_TRACE("round " + std::to_string(round));
        expect_numbered_elements_at(text, starts);
    }
}

// Arrays of numbers whose separators are bare commas (read as runs) or
// commas with blanks or comments, mixed: every element has the number
// from_chars reads from its text and the line and column of its start.
TEST(json_reader, arrays_of_numbers_with_and_without_blanks) {
    // 9007199254740993 is 2^53 + 1, which no double can hold, so an integer read by way of a
    // double would come out wrong. 12345678901234567890 is above the 64-bit limit and must
    // saturate.
    char const* const numbers[] = {"0",     "-7",     "42",    "123456789012345", "-65.613616999999977", "0.5",
                                   "1e3",   "-2.5E-3", "3.",   "12345678901234567890", "43.420273000000009",
                                   "-0.0",  "9007199254740993", "1.7976931348623157e308"};
    // The bare comma is listed three times to make runs of directly adjacent numbers common, with
    // the other separators breaking them up.
    char const* const separators[] = {",", ",", ",", ", ", ",\n", ",/*c*/", " ,", ",\r\n  "};
    std::mt19937 random(11);
    for (int round = 0; round < 400; ++round) {
        // In about half of the rounds the array begins with a nested array, so the numbers follow
        // an element that is not a number.
        std::string text = random() % 2 ? "[" : "[[0],";
        // The index of the first generated number in the parsed array: 0 after "[" and 1 after
        // "[[0],".
        std::size_t const first = text.size() == 1 ? 0 : 1;
        std::vector<std::size_t> starts;
        std::vector<std::string> texts;
        int const elements = 1 + static_cast<int>(random() % 20);
        for (int e = 0; e < elements; ++e) {
            if (e) text += separators[random() % std::size(separators)];
            starts.push_back(text.size());
            texts.push_back(numbers[random() % std::size(numbers)]);
            text += texts.back();
        }
        // About a third of the arrays end in a trailing comma, which must not add an element.
        text += random() % 3 ? "]" : ",]";
        SCOPED_TRACE(text);
        std::vector<std::pair<int, int>> const places = line_columns(text);
        value v = parse_ok(text);
        value_array const& read = v.as_array();
        ASSERT_EQ(read.size(), first + texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            value const& element = read[first + i];
            std::string const& number = texts[i];
            char const* const end = number.data() + number.size();
            // Repeats the parser's rule for choosing a kind. Only the upper limit is needed on
            // overflow, because the one integer in the table that is too large is positive.
            if (number.find_first_of(".eE") == std::string::npos) {
                int64_t expected = 0;
                if (std::from_chars(number.data(), end, expected).ec != std::errc())
                    expected = std::numeric_limits<int64_t>::max();
                ASSERT_EQ(element.kind(), vkINT) << i;
                EXPECT_EQ(element.as_int(), expected) << i;
            } else {
                double expected = 0;
                std::from_chars(number.data(), end, expected);
                ASSERT_EQ(element.kind(), vkDOUBLE) << i;
                EXPECT_EQ(std::bit_cast<uint64_t>(element.as_double()), std::bit_cast<uint64_t>(expected)) << i;
            }
            EXPECT_EQ(element.source_line(), places[starts[i]].first) << i;
            EXPECT_EQ(element.source_column(), places[starts[i]].second) << i;
        }
    }
}

// Random arrays nested in arrays, with numbers, strings, objects and blanks
// between them: every value, containers included, has the line and column
// of its first byte, taken in the order a walk of the tree visits them.
void append_nested(std::mt19937& random, int depth, std::string* text, std::vector<std::size_t>* starts) {
    char const* const separators[] = {",", ",", ", ", ",\n  ", " , ", ",\r\n"};
    // The start is recorded on entry, before any children, so a container comes ahead of its
    // elements. collect_positions has to visit in the same order for the two lists to line up.
    starts->push_back(text->size());
    // The depth limit ends the recursion, and one call in four stops earlier for irregular shapes.
    // The empty object counts as a leaf here.
    if (depth == 0 || random() % 4 == 0) {
        char const* const scalars[] = {"-65.613616999999977", "7", "\"s\"", "{}", "true"};
        *text += scalars[random() % std::size(scalars)];
        return;
    }
    *text += '[';
    int const elements = static_cast<int>(random() % 4);
    for (int e = 0; e < elements; ++e) {
        if (e) *text += separators[random() % std::size(separators)];
        append_nested(random, depth - 1, text, starts);
    }
    *text += ']';
}

// Visits a value before its elements, mirroring append_nested. It does not descend into objects,
// which matches the generator since the only object it writes is empty; giving that object members
// would need a change in both.
void collect_positions(value const& v, std::vector<std::pair<int, int>>* out) {
    out->emplace_back(v.source_line(), v.source_column());
    if (v.kind() != vkARRAY) return;
    for (value const& element : v.as_array()) collect_positions(element, out);
}

TEST(json_reader, arrays_in_arrays_have_their_positions) {
    std::mt19937 random(35);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        std::vector<std::size_t> starts;
        append_nested(random, 1 + static_cast<int>(random() % 5), &text, &starts);
        SCOPED_TRACE(text);
        std::vector<std::pair<int, int>> const places = line_columns(text);
        std::vector<std::pair<int, int>> read;
        collect_positions(parse_ok(text), &read);
        // A length mismatch would make the indexing below meaningless, so it ends the test.
        ASSERT_EQ(read.size(), starts.size());
        for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_EQ(read[i], places[starts[i]]) << "value " << i;
    }
}

// Sibling and nested objects whose members, values of every kind, repeat
// keys short and long, in any order, on both sides of the size where the
// members' sort changes method: each key has the value of its last member,
// as that value's text alone reads, and no other key is there.
TEST(json_reader, objects_with_repeated_keys_keep_each_last_value_of_every_kind) {
    static char const* const values[] = {
        "null", "true", "false", "7", "-2.5", "\"ab\"", "\"a string longer than fifteen bytes\"",
        "\"tab\\tin \\\"quotes\\\"\"", "[]", "[1, \"x\", [2, \"a string past the short form\"]]", "{}",
        "{\"b\": 1, \"a\": \"short\", \"c\": {\"z\": [true], \"y\": \"another long string value\"}}",
    };
    // Several keys share a long common beginning or differ just in their digits, so telling them
    // apart needs a comparison of the full key.
    static char const* const keys[] = {"a", "b", "key", "zz", "a key longer than fifteen bytes", "package_10",
                                       "package_9", "a key longer than fifteen bytes too"};
    std::mt19937 random(17);
    for (int round = 0; round < 40; ++round) {
        std::string text = "[";
        std::vector<std::map<std::string, char const*>> expected;
        int const objects = 1 + static_cast<int>(random() % 6);
        for (int o = 0; o < objects; ++o) {
            if (o) text += ", ";
            text += "{";
            // The reference points into the vector and would dangle once a later emplace_back
            // reallocates it, so it is used within this iteration alone.
            std::map<std::string, char const*>& last = expected.emplace_back();
            int const members = 1 + static_cast<int>(random() % 40);
            for (int m = 0; m < members; ++m) {
                std::string key = keys[random() % std::size(keys)];
                // Adding a digit half of the time allows up to 8 * 9 = 72 different keys, so up to
                // 40 members give a mix of repeated and single ones.
                if (random() % 2) key += std::to_string(random() % 8);
                char const* const v = values[random() % std::size(values)];
                text += (m ? ", \"" : "\"") + key + "\": " + v;
                // Assigning through the index overwrites an earlier entry, which makes the map a
                // model of the rule that the last member wins.
                last[key] = v;
            }
            text += "}";
        }
        text += "]";
        SCOPED_TRACE(text);
        value const read = parse_ok(text);
        ASSERT_EQ(read.as_array().size(), expected.size());
        for (std::size_t o = 0; o < expected.size(); ++o) {
            value_map const& object = read.as_array()[o].as_object();
            // Equal sizes, together with finding each expected key below, show that no repeated or
            // foreign key is left over.
            EXPECT_EQ(object.size(), expected[o].size()) << "object " << o;
            for (auto const& [key, v] : expected[o]) {
                auto const found = object.find(key);
                ASSERT_NE(found, object.end()) << "object " << o << " key " << key;
                // The expected value comes from parsing its text alone, so its source positions
                // differ from those in the large text; the comparison relies on equality ignoring
                // them.
                EXPECT_EQ(found->second, parse_ok(v)) << "object " << o << " key " << key;
            }
        }
    }
}

TEST(json_reader, source_positions) {
    std::string text = "{\n  \"a\": [1, \"x\",\r\n -2.5, {}],\n\t\"b\": true\n}";
    value v = parse_ok(text);
    EXPECT_EQ(v.source_line(), 0);
    EXPECT_EQ(v.source_column(), 0);
    value const* a;
    // On success a points at the member inside v, so v has to stay alive and unchanged while a is
    // used.
    ASSERT_TRUE(v.find_member("a", &a));
    EXPECT_EQ(a->source_line(), 1);
    EXPECT_EQ(a->source_column(), 7);
    value_array const& elements = a->as_array();
    ASSERT_EQ(elements.size(), 4u);
    std::vector<std::pair<int, int>> const expected = {{1, 8}, {1, 11}, {2, 1}, {2, 7}};
    for (size_t i = 0; i < elements.size(); ++i) {
        EXPECT_EQ(elements[i].source_line(), expected[i].first) << i;
        EXPECT_EQ(elements[i].source_column(), expected[i].second) << i;
    }
    value const* b;
    ASSERT_TRUE(v.find_member("b", &b));
    EXPECT_EQ(b->source_line(), 3);
    // The tab before the key counts as one column, like any other byte: tab, three bytes of key,
    // colon and blank come to 6.
    EXPECT_EQ(b->source_column(), 6);

    // Each half is truncated to 16 bits.
    std::string wide(70000, ' ');
    value far = parse_ok(wide + "[1]");
    EXPECT_EQ(far.source_line(), 0);
    // 70000 - 65536 = 4464, so a column beyond 65535 wraps round and is not capped.
    EXPECT_EQ(far.source_column(), 70000 & 0xffff);
}

TEST(json_reader, is_hex) {
    std::string digits;
    // Counts in an int, since a char could not reach 256 to end the loop. Going through the byte
    // values in ascending order also fixes the order of the result: digits, then upper case, then
    // lower case.
    for (int c = 0; c < 256; ++c) {
        if (is_hex(static_cast<char>(c))) digits += static_cast<char>(c);
    }
    EXPECT_EQ(digits, "0123456789ABCDEFabcdef");
}

}  // namespace
