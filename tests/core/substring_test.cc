/*
 * Checks the comparisons, searches and slices of a non-owning view given by a begin and an end
 * pointer. Fixed cases pin down the edges: null views, embedded NULs, bytes above 0x7F and lengths
 * that differ by more than 32 bits can hold. Byte-pair and randomized tests then compare the
 * results with plain std::string references, where offset() turns a returned pointer into an index
 * so that both sides use -1 for "not found".
 */
#include "core/substring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Offset of a search result, -1 for null.
long offset(substring s, char const* hit) { return hit ? hit - s.begin : -1; }

// Reduces a comparison result to -1, 0 or 1.
int sign(long v) { return (v > 0) - (v < 0); }

// Straightforward references written with std::string.

std::string ascii_lower(std::string s) {
    // Written out by range so that the locale plays no part and bytes above 0x7F stay as they are.
    // The length is kept too, so offsets in the folded text hold for the original.
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return s;
}

long reference_find(std::string const& text, std::string const& needle) {
    size_t at = text.find(needle);
    return at == std::string::npos ? -1 : long(at);
}

long reference_find_nth(std::string const& text, char c, int n) {
    if (n < 1) return -1;
    for (size_t i = 0; i < text.size(); ++i) {
        // The count goes down only on a matching byte, because && skips --n otherwise.
        if (text[i] == c && --n == 0) return long(i);
    }
    return -1;
}

long reference_rfind_nth(std::string const& text, char c, int n) {
    if (n < 1) return -1;
    // The test comes before the decrement, so the body sees size - 1 down to 0 and an empty text
    // never enters it.
    for (size_t i = text.size(); i-- > 0;) {
        if (text[i] == c && --n == 0) return long(i);
    }
    return -1;
}

// The first differing byte as unsigned values, else the length difference.
long reference_compare(std::string const& a, std::string const& b) {
    auto [pa, pb] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    // Plain char may be signed, which would sort '\x80' below 'a'; the casts compare it as 128.
    if (pa != a.end() && pb != b.end()) return long(static_cast<unsigned char>(*pa)) - static_cast<unsigned char>(*pb);
    return long(a.size()) - long(b.size());
}

std::string random_text(std::mt19937& rng, size_t max_length) {
    // Few distinct bytes so that searches hit often; NUL, a high byte and
    // both cases of a letter are among them.
    static char const alphabet[] = {'a', 'A', 'b', 'B', '\0', '\x80', 'z', '[', '{'};
    std::uniform_int_distribution<size_t> length(0, max_length);
    // The array is a list of bytes without a terminating NUL, so its size is exactly the number of
    // choices.
    std::uniform_int_distribution<size_t> pick(0, sizeof alphabet - 1);
    std::string s(length(rng), ' ');
    for (char& c : s) c = alphabet[pick(rng)];
    return s;
}

TEST(substring, construction) {
    substring none;
    EXPECT_EQ(none.begin, nullptr);
    EXPECT_EQ(none.end, nullptr);
    EXPECT_EQ(none.length(), 0u);

    char const* c_text = "hello";
    substring from_c(c_text);
    EXPECT_EQ(from_c.begin, c_text);
    EXPECT_EQ(from_c.length(), 5u);

    std::string text = "with\0nul"s;
    substring from_string(text);
    EXPECT_EQ(from_string.begin, text.data());
    // The length comes from the string's size; reading up to the NUL would give 4.
    EXPECT_EQ(from_string.length(), 8u);
    EXPECT_EQ(from_string.str(), text);
}

TEST(substring, equality_ignores_pointers_of_empty_views) {
    std::string empty;
    char const* blank = "";
    EXPECT_EQ(substring(), substring(empty));
    EXPECT_EQ(substring(blank), substring());
    EXPECT_EQ(substring("abc"), substring(std::string("abc")));
    EXPECT_NE(substring("abc"), substring("abd"));
    EXPECT_NE(substring("ab"), substring("abc"));
    EXPECT_NE(substring("a\0b"s), substring("a\0c"s));
    EXPECT_TRUE(substring("ab") < substring("abc"));
    EXPECT_FALSE(substring("b") < substring("abc"));
}

TEST(substring, compare_values) {
    // Both orders return exact differences, not just signs. For "b" and "abc", compare gives 'b' -
    // 'a' = 1, while length_first_compare looks at the lengths first and gives 1 - 3 = -2.
    struct row {
        char const* a;
        char const* b;
        int compare, length_first;
    };
    for (row const& r : std::vector<row>{
             {"ab", "abc", -1, -1},
             {"b", "abc", 1, -2},
             {"abc", "abc", 0, 0},
             {"", "", 0, 0},
             {"abd", "abc", 1, 1},
             {"\xff", "a", 0xff - 'a', 0xff - 'a'},  // bytes compare unsigned
         }) {
        EXPECT_EQ(substring(r.a).compare(r.b), r.compare) << r.a << " vs " << r.b;
        EXPECT_EQ(substring(r.a).length_first_compare(r.b), r.length_first) << r.a << " vs " << r.b;
    }
}

TEST(substring, ignore_case_folds_only_ascii) {
    EXPECT_LT(substring("ABC").icompare("abd"), 0);
    EXPECT_EQ(substring("HeLLo").icompare("hEllO"), 0);
    // '[' sits between 'Z' and 'a', so it sorts after 'A' only without folding.
    EXPECT_GT(substring("[").compare("A"), 0);
    // Folding turns 'A' (65) into 'a' (97), which moves it from below '[' (91) to above it.
    EXPECT_LT(substring("[").icompare("A"), 0);
    EXPECT_TRUE(substring("HeLLo").equals_ignore_case("hEllO"));
    // The second bytes differ by 0x20, just like an ASCII case pair, so folding by that bit alone
    // would wrongly make them equal.
    EXPECT_FALSE(substring("\xc3\x84").equals_ignore_case("\xc3\xa4"));  // U+00C4 and U+00E4
    EXPECT_FALSE(substring("abc").equals_ignore_case("ab"));
}

TEST(substring, every_pair_of_bytes_compares_like_the_reference) {
    // The differing byte sits once in a stretch compared a word at a time and
    // once in the bytes after the last whole word.
    for (size_t at : {20u, 34u}) {
        // With 8-byte words, four of them cover indexes 0 to 31 of the 37 bytes: 20 falls inside a
        // word and 34 among the last five bytes.
        std::string a(37, 'q'), b(37, 'q');
        for (int x = 0; x < 256; ++x) {
            for (int y = 0; y < 256; ++y) {
                a[at] = char(x);
                b[at] = char(y);
                long folded = reference_compare(ascii_lower(a), ascii_lower(b));
                ASSERT_EQ(substring(a).icompare(b), folded) << x << " " << y;
                ASSERT_EQ(substring(a).equals_ignore_case(b), folded == 0) << x << " " << y;
                ASSERT_EQ(substring(a).compare(b), reference_compare(a, b)) << x << " " << y;
            }
        }
    }
}

TEST(substring, huge_length_differences_keep_their_sign) {
    // Only the lengths are looked at, so the views need no memory behind them.
    char const* p = "x";
    substring empty(p, p);
    // The length is 2^32, whose low 32 bits are zero, so a difference cut to int would read as
    // equal. The address is computed as an integer because pointer arithmetic may not leave the
    // object.
    substring huge(p, reinterpret_cast<char const*>(reinterpret_cast<uintptr_t>(p) + (uintptr_t(1) << 32)));
    EXPECT_LT(empty.compare(huge), 0);
    EXPECT_GT(huge.compare(empty), 0);
    EXPECT_LT(empty.icompare(huge), 0);
    EXPECT_LT(empty.length_first_compare(huge), 0);
    EXPECT_GT(huge.length_first_compare(empty), 0);
}

TEST(substring, begins_and_ends_with_compare_every_byte) {
    std::string text = "ab\0cd"s;
    substring s(text);
    EXPECT_TRUE(s.begins_with("ab\0c"s));
    // The texts differ only after the NUL; a comparison ending there would see "ab" on both sides
    // and accept.
    EXPECT_FALSE(s.begins_with("ab\0x"s));
    EXPECT_FALSE(s.begins_with_ignore_case("AB\0X"s));
    EXPECT_TRUE(s.begins_with_ignore_case("AB\0C"s));
    EXPECT_TRUE(s.ends_with("b\0cd"s));
    EXPECT_FALSE(s.ends_with("x\0cd"s));
    EXPECT_TRUE(s.ends_with_ignore_case("B\0CD"s));
    EXPECT_FALSE(s.ends_with_ignore_case("X\0CD"s));

    // An empty view is a prefix and a suffix of any text, a null view included.
    EXPECT_TRUE(s.begins_with(substring()));
    EXPECT_TRUE(substring().ends_with(substring()));
    EXPECT_FALSE(substring("ab").begins_with("abc"));
    EXPECT_FALSE(substring("bc").ends_with("abc"));
    EXPECT_TRUE(substring("Makefile").ends_with_ignore_case("FILE"));
    EXPECT_FALSE(substring("Makefile").ends_with("FILE"));
}

TEST(substring, searches) {
    substring banana("banana");
    EXPECT_EQ(offset(banana, banana.find('n')), 2);
    EXPECT_EQ(offset(banana, banana.rfind('n')), 4);
    EXPECT_EQ(offset(banana, banana.find('x')), -1);
    // The 'a' bytes of "banana" are at 1, 3 and 5: the second from the front is at 3, the third
    // from the back at 1. Counts start at 1, so 0 and negative counts find nothing.
    EXPECT_EQ(offset(banana, banana.find_nth('a', 2)), 3);
    EXPECT_EQ(offset(banana, banana.rfind_nth('a', 3)), 1);
    EXPECT_EQ(banana.rfind_nth('a', 4), nullptr);
    EXPECT_EQ(banana.find_nth('a', 0), nullptr);
    EXPECT_EQ(banana.rfind_nth('a', -1), nullptr);
    EXPECT_EQ(banana.count('a'), 3u);
    EXPECT_EQ(offset(banana, banana.find_first_of("xn")), 2);
    EXPECT_EQ(offset(banana, banana.find_last_of("bn")), 4);
    EXPECT_EQ(banana.find_first_of("xyz"), nullptr);
    EXPECT_EQ(banana.find_last_of(""), nullptr);

    // An empty needle matches at the very start, so the result is begin itself.
    EXPECT_EQ(banana.find(substring()), banana.begin);
    EXPECT_EQ(substring().find(substring()), nullptr);  // the begin of a null view
    EXPECT_EQ(substring("xy").find("xyz"), nullptr);
    EXPECT_EQ(offset(banana, banana.find("nan")), 2);
    EXPECT_EQ(offset(banana, banana.find_ignore_case("NAN")), 2);
    EXPECT_EQ(banana.find_ignore_case(""), banana.begin);

    EXPECT_EQ(substring().find('a'), nullptr);
    EXPECT_EQ(substring().rfind('a'), nullptr);
    EXPECT_EQ(substring().count('a'), 0u);

    substring mixed("xAbaBy");
    // In "xAbaBy" the last 'b' of either case is the 'B' at 4, and the last 'a' is the lower-case
    // one at 3.
    EXPECT_EQ(offset(mixed, mixed.rfind_ignore_case('b')), 4);
    EXPECT_EQ(offset(mixed, mixed.rfind_ignore_case('A')), 3);
    EXPECT_EQ(offset(mixed, mixed.rfind_ignore_case('y')), 5);
    EXPECT_EQ(mixed.rfind_ignore_case('q'), nullptr);
}

TEST(substring, ignore_case_search_compares_past_nul) {
    std::string text = "xa\0b a\0c"s;
    substring s(text);
    // "a\0" also occurs at 1, followed by 'b'. A search that ended its comparison at the NUL would
    // stop there instead of at 5.
    EXPECT_EQ(offset(s, s.find_ignore_case("A\0C"s)), 5);
    EXPECT_EQ(offset(s, s.find("a\0c"s)), 5);
}

TEST(substring, rfind_finds_the_last_byte_at_every_alignment) {
    // Long enough for a word-at-a-time scan to take several steps.
    for (size_t length = 1; length < 40; ++length) {
        for (size_t at = 0; at < length; ++at) {
            std::string text(length, 'x');
            text[at] = 'y';
            // An earlier match at the front makes a scan that returns the first hit, not the last,
            // fail.
            if (at > 0) text[0] = 'y';
            substring s(text);
            EXPECT_EQ(offset(s, s.rfind('y')), long(at)) << length << " " << at;
            EXPECT_EQ(s.rfind('z'), nullptr);
        }
    }
}

TEST(substring, substr_and_ascii) {
    substring s("hello world");
    EXPECT_EQ(s.substr(6), substring("world"));
    // The arguments are a start and a length, not a start and an end.
    EXPECT_EQ(s.substr(2, 3), substring("llo"));
    // A start equal to the length is allowed and gives an empty view.
    EXPECT_EQ(s.substr(11).length(), 0u);
    EXPECT_TRUE(substring().is_ascii());
    EXPECT_TRUE(s.is_ascii());
    // 0x7F is the highest ASCII byte and 0x80 the first beyond it.
    EXPECT_TRUE(substring("\x7f").is_ascii());
    EXPECT_FALSE(substring("abc\x80").is_ascii());
    EXPECT_FALSE(substring("caf\xc3\xa9").is_ascii());
}

TEST(substring, writes_bytes_unchanged) {
    std::ostringstream out;
    out << substring("a\0b"s) << substring() << substring("!");
    EXPECT_EQ(out.str(), "a\0b!"s);
}

TEST(substring, randomized_against_std_string) {
    std::mt19937 rng(20240611);
    for (int round = 0; round < 4000; ++round) {
        std::string text = random_text(rng, 40);
        // Needles of up to 4 bytes occur in the text often. One round in three draws up to 40,
        // which brings needles longer than the text and comparisons of similar lengths.
        std::string other = random_text(rng, round % 3 == 0 ? 40 : 4);
        substring s(text), o(other);
        // Taking the byte from other lets it be a NUL or a high byte as well.
        char c = other.empty() ? 'a' : other[0];

        EXPECT_EQ(offset(s, s.find(c)), reference_find(text, std::string(1, c)));
        size_t last = text.rfind(c);
        EXPECT_EQ(offset(s, s.rfind(c)), last == std::string::npos ? -1 : long(last));
        EXPECT_EQ(s.count(c), size_t(std::count(text.begin(), text.end(), c)));
        // Starts at 0 to include the count that finds nothing.
        for (int n = 0; n <= 5; ++n) {
            EXPECT_EQ(offset(s, s.find_nth(c, n)), reference_find_nth(text, c, n));
            EXPECT_EQ(offset(s, s.rfind_nth(c, n)), reference_rfind_nth(text, c, n));
        }

        EXPECT_EQ(offset(s, s.find(o)), reference_find(text, other));
        EXPECT_EQ(offset(s, s.find_ignore_case(o)), reference_find(ascii_lower(text), ascii_lower(other)));

        EXPECT_EQ(s.compare(o), reference_compare(text, other));
        // std::string::compare promises only the sign of its result, so only signs are compared
        // here; the line above checks the exact value.
        EXPECT_EQ(sign(s.compare(o)), sign(text.compare(other)));
        EXPECT_EQ(s.icompare(o), reference_compare(ascii_lower(text), ascii_lower(other)));
        EXPECT_EQ(s.equals_ignore_case(o), ascii_lower(text) == ascii_lower(other));
        EXPECT_EQ(s == o, text == other);
        EXPECT_EQ(s < o, text < other);

        // The size test must come first: for a longer other, the subtraction in the suffix case
        // would wrap around and compare() would throw for a start past the end.
        bool prefix = other.size() <= text.size() && text.compare(0, other.size(), other) == 0;
        bool suffix = other.size() <= text.size() && text.compare(text.size() - other.size(), other.size(), other) == 0;
        EXPECT_EQ(s.begins_with(o), prefix);
        EXPECT_EQ(s.ends_with(o), suffix);
        // The checks above do not stop at a failure, so a bad round reports each one that fails.
        // The inputs are then printed once, with unprintable bytes escaped, and the remaining
        // rounds are skipped.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "text " << ::testing::PrintToString(text) << " other " << ::testing::PrintToString(other);
            break;
        }
    }
}

}  // namespace
