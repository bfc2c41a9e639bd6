/*
 * Checks the UTF-32 text helpers: number formatting into fixed buffers and strings, the
 * counterparts of the C string functions, line splitting, conversion to and from UTF-8 and values,
 * arena copies and hashing. Most tests run a table or a list of direct calls with expected
 * results, with the edge cases at terminators, empty strings and non-ASCII letters. The tests
 * share no state.
 */
#include "render/u32_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "core/init_core.h"
#include "core/memory_arena.h"
#include "core/string_buffer.h"
#include "core/value.h"

namespace {

// The capacity counts the terminator, and digits that do not fit are cut from the right: -45 with
// capacity 3 leaves room for two characters and gives "-4", while capacity 1 leaves only the
// terminator.
TEST(u32_text_test, int_to_u32_cuts_to_the_capacity) {
    struct {
        int v;
        unsigned long capacity;
        std::u32string expected;
    } const cases[] = {
        {-45, 3, U"-4"},   {-45, 32, U"-45"}, {-45, 1, U""},    {-45, 2, U"-"},   {45, 1, U""},
        {45, 2, U"4"},     {0, 2, U"0"},      {0, 1, U""},      {7, 32, U"7"},    {-2147483647 - 1, 32, U"-2147483648"},
        {2147483647, 32, U"2147483647"},       {123456, 4, U"123"},
    };
    for (auto const& c : cases) {
        // 40 units are more than the largest capacity tested, 32, so reading out[c.capacity] stays
        // inside the array.
        char32_t out[40];
        std::fill(std::begin(out), std::end(out), U'#');
        int_to_u32(c.v, out, c.capacity);
        EXPECT_EQ(std::u32string(out), c.expected) << c.v << " " << c.capacity;
        // Nothing written past the capacity.
        EXPECT_EQ(out[c.capacity], U'#') << c.v << " " << c.capacity;
    }
    // With a capacity of 0 there is no room even for a terminator, so nothing is written.
    char32_t untouched[2] = {U'#', U'#'};
    int_to_u32(-45, untouched, 0);
    EXPECT_EQ(untouched[0], U'#');
}

// int_to_u32string against the C library's decimal text.
TEST(u32_text_test, int_to_u32string_matches_printf) {
    // The lowest int is spelled as a subtraction because 2147483648 does not fit an int literal.
    // Its magnitude does not fit an int either, which makes it the hard case for the formatter.
    for (int v : {0, 1, -1, 9, 10, -10, 99, 1000, -65536, 2147483647, -2147483647 - 1, 123456789}) {
        char text[32];
        std::snprintf(text, sizeof text, "%d", v);
        EXPECT_EQ(to_utf8(int_to_u32string(v)), text);
    }
}

TEST(u32_text_test, string_functions) {
    char32_t const abc[] = U"abc", abd[] = U"abd", ab[] = U"ab", empty[] = U"";
    EXPECT_LT(u32strcmp(abc, abd), 0);
    EXPECT_LT(u32strcmp(ab, abc), 0);
    EXPECT_GT(u32strcmp(abc, ab), 0);
    EXPECT_EQ(u32strcmp(abc, abc), 0);
    EXPECT_EQ(u32strcmp(empty, empty), 0);
    // The result is the difference of the code points, here 0x10FFFF - 0x61, and not just a sign.
    EXPECT_EQ(u32strcmp(U"\U0010FFFF", U"a"), 0x10FFFF - 'a');
    EXPECT_EQ(u32strncmp(abc, abd, 2), 0);
    EXPECT_LT(u32strncmp(abc, abd, 3), 0);
    // The comparison ends at the shared terminator, although the count allows 10 units.
    EXPECT_EQ(u32strncmp(ab, ab, 10), 0);
    EXPECT_EQ(u32strncasecmp(U"HeLLo", U"hello", 5), 0);
    EXPECT_NE(u32strncasecmp(U"HeLLo", U"help", 4), 0);
    // Case is ignored beyond ASCII too: U+00C9 equals U+00E9.
    EXPECT_EQ(u32strncasecmp(U"\u00C9t\u00C9", U"\u00E9t\u00E9", 3), 0);

    char32_t const haystack[] = U"one two two";
    EXPECT_EQ(u32strstr(haystack, U""), haystack);
    EXPECT_EQ(u32strstr(haystack, U"two"), haystack + 4);
    EXPECT_EQ(u32strstr(haystack, U"one two two and more"), nullptr);
    EXPECT_EQ(u32strstr(haystack, U"owt"), nullptr);
    EXPECT_EQ(u32strstr(empty, U""), empty);
    EXPECT_EQ(u32strchr(haystack, U't'), haystack + 4);
    // Searching for 0 finds the terminator, at index 11 of the 11-unit string.
    EXPECT_EQ(u32strchr(haystack, 0), haystack + 11);
    EXPECT_EQ(u32strchr(haystack, U'z'), nullptr);
    EXPECT_EQ(u32strlen(haystack), 11u);
    EXPECT_EQ(u32strlen(empty), 0u);

    char32_t* copy = u32strdup(haystack);
    EXPECT_EQ(std::u32string(copy), haystack);
    // The copy is released with free, so u32strdup must keep allocating with malloc.
    std::free(copy);
    std::u32string target = U"old";
    u32_assign(target, abc);
    EXPECT_EQ(target, U"abc");
}

// Leading line breaks, both \r and \n, are skipped before the line starts, so "\r\n\rab\rcd" gives
// "ab". Spaces are kept, and text made of breaks alone gives an empty line.
TEST(u32_text_test, first_line) {
    struct {
        std::u32string text;
        std::u32string line;
    } const cases[] = {
        {U"\r\n\rab\rcd", U"ab"}, {U"abc", U"abc"}, {U"", U""}, {U"\n\n", U""}, {U"x\ny", U"x"}, {U"\n x \r", U" x "},
    };
    for (auto const& c : cases) {
        u32substring const line = first_line(c.text.data(), c.text.data() + c.text.size());
        EXPECT_EQ(line.str(), c.line);
    }
}

TEST(u32_text_test, values_and_conversions) {
    std::u32string target = U"kept";
    // A failed conversion returns false and leaves the target as it was.
    EXPECT_FALSE(from_value(value::make_double(3.5), &target));
    EXPECT_EQ(target, U"kept");
    EXPECT_FALSE(from_value(value(), &target));
    EXPECT_EQ(target, U"kept");
    EXPECT_TRUE(from_value(value("caf\xc3\xa9"), &target));
    EXPECT_EQ(target, U"caf\u00e9");
    EXPECT_EQ(to_value(U"\U0001F680").as_string(), "\xf0\x9f\x9a\x80");

    EXPECT_EQ(to_utf8(U"a\u00e9\u20ac\U0001F680"), "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x9a\x80");
    EXPECT_EQ(to_u32string(std::string("a\xc3\xa9")), U"a\u00e9");
    EXPECT_EQ(to_u32string("x\xe2\x82\xac"), U"x\u20ac");
    std::u32string appended = U"<";
    char const bytes[] = "\xc3\xa9>";
    // Three bytes: two for U+00E9 and one for ">". The end pointer keeps the terminator out, and
    // the text goes after what the string already holds.
    append_u32(bytes, bytes + 3, appended);
    EXPECT_EQ(appended, U"<\u00e9>");
    std::ostringstream stream;
    stream << std::u32string(U"\u00e9!");
    EXPECT_EQ(stream.str(), "\xc3\xa9!");
    std::u32string const mixed = U"MiXeD \u00C9";
    EXPECT_EQ(to_lower(mixed.data(), mixed.data() + mixed.size()), U"mixed \u00e9");
    EXPECT_TRUE(has_lower_form(U'Q'));
    EXPECT_FALSE(has_lower_form(U'q'));
    EXPECT_TRUE(is_lower_or_caseless(U'7'));
    std::u32string const number = U" -42x";
    // Leading space is skipped and parsing stops at the "x".
    EXPECT_EQ(u32_atoi(number.data(), number.data() + number.size()), -42);
    std::u32string const real = U"2.5e1";
    EXPECT_EQ(u32_atof(real.data(), real.data() + real.size()), 25.0);

    memory_arena arena;
    std::u32string const text = U"abc";
    char32_t* plain = dupstr(text.data(), text.data() + 3, arena);
    char32_t* terminated = dupstr_terminated(text.data(), text.data() + 3, arena);
    // The arena must return memory aligned for char32_t. The plain copy has no terminator, so it
    // is read back with its length.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(plain) % 4, 0u);
    EXPECT_EQ(std::u32string(plain, 3), text);
    EXPECT_EQ(std::u32string(terminated), text);
}

TEST(u32_text_test, hashes_the_code_units) {
    init_core();
    std::u32string const a = U"same", b = U"same", c = U"diff";
    // a and b are separate strings with equal text, so the hash depends on the contents and not on
    // the address.
    EXPECT_EQ(hash_u32string(a), hash_u32string(b));
    EXPECT_NE(hash_u32string(a), hash_u32string(c));
}

}  // namespace
