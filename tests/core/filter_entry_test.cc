/*
 * Checks how make_filter_entry prepares a text for fuzzy matching: a normalised match text, stored
 * as bytes or as 32-bit characters, with one weight for each match character. The weights are
 * compared with a worked example and with a Python reference run over random texts. Further tests
 * cover normalisation, the independence of the weights from case folding, and the cut applied to
 * long texts. The entries point to their data, so each test keeps its arena alive while it reads
 * them.
 */
#include "core/filter_entry.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/memory_arena.h"
#include "core/utf_conversions.h"
#include "tests/support/oracle.h"

namespace {

std::vector<int> weights_of(filter_entry const& entry) {
    return std::vector<int>(entry.weights, entry.weights + entry.match_length);
}

// The flag decides how the untyped match pointer must be read: char32_t elements if wide, single
// bytes otherwise. Both forms are widened to one type so that the tests can compare them.
std::u32string match_of(filter_entry const& entry) {
    if (entry.flags & filter_entry::wide) {
        auto const* m = static_cast<char32_t const*>(entry.match);
        return std::u32string(m, m + entry.match_length);
    }
    auto const* m = static_cast<unsigned char const*>(entry.match);
    return std::u32string(m, m + entry.match_length);
}

TEST(fuzzy_weights, a_path) {
    memory_arena arena;
    filter_entry const entry = make_filter_entry("src/Main.cc", &arena, false);
    // By the reference below, 's' gets 1 for the separator, 41 as the folder base and -85 for a
    // word start: -43. 'M' gets 1 + 3 + 2 - 85 = -79, where 3 is for the one break before it and 2
    // is the number of words in "Main.cc". The 'c' after the dot gets 1 + 6 + 2 - 40 = -31, a
    // milder penalty than after a slash.
    EXPECT_EQ(weights_of(entry), (std::vector<int>{-43, 43, 43, 44, -79, 7, 8, 8, 10, -31, 9}));
}

TEST(fuzzy_weights, last_path_component) {
    struct component_case {
        char const* text;
        unsigned long expected;
    };
    // A separator in last place is ignored, so "a/b/" starts its last component at 2 and "//" at
    // 1. Both slash directions count: in "x/y\zz" the backslash at 3 gives 4.
    component_case const cases[] = {{"a/b/", 2}, {"/", 0}, {"", 0}, {"abc", 0}, {"a\\b", 2}, {"x/y\\zz", 4}, {"//", 1}};
    for (auto const& c : cases) {
        std::string const text = c.text;
        EXPECT_EQ(last_path_component(reinterpret_cast<unsigned char const*>(text.data()), text.size()), c.expected)
            << c.text;
    }
}

// The path-form weights as described, over code points.
char const* const reference_weights = R"(
import sys, unicodedata
def blank(c): return c in (9, 10, 13, 32)
def sep(c): return c in (0x2f, 0x5c)
def upper(c, wide):
    return (chr(c).lower() != chr(c)) if wide else 0x41 <= c <= 0x5a
def alnum(c):
    if c < 0x80: return chr(c).isascii() and chr(c).isalnum()
    return unicodedata.category(chr(c))[0] in 'LN'
for line in sys.stdin:
    wide = line[0] == 'w'
    t = [int(x) for x in line[1:].split()]
    n = len(t)
    S = sum(1 for c in t if sep(c))
    A = 0
    for i in range(n - 2, -1, -1):
        if sep(t[i]):
            A = i + 1
            break
    W, after_sep, after_up = 0, True, False
    for c in t[A:]:
        if (alnum(c) and after_sep) or (upper(c, wide) and not after_up): W += 1
        after_sep = blank(c) or chr(c) in '-.:_'
        after_up = upper(c, wide)
    f, h, m, l, after_up = -85, 0, 0, S + 40, False
    out = []
    for i, c in enumerate(t):
        if blank(c):
            out.append(0); f = -85; continue
        up = upper(c, wide)
        E = 0
        if i + 1 == n: E = -1
        else:
            d = t[i + 1]
            if blank(d) or chr(d) in '-:_./\\' or (upper(d, wide) and not up): E = -1
        B = -85 if up and not after_up else f
        C = l if i < A else W
        out.append(max(-128, min(127, (i - m) + S + 3 * h + C + B + E)))
        if sep(c): h, m, l = 0, i + 1, l - 1
        after_up = up
        if chr(c) in '-/:\\_': f, h, m = -85, h + 1, i + 1
        elif c == 0x2e: f, h, m = -40, h + 1, i + 1
        else: f = 0
    print(' '.join(map(str, out)))
)";

TEST(fuzzy_weights, match_a_reference_on_random_texts) {
    std::mt19937 rng(15102);
    // The array also holds a terminating NUL, which the index below leaves out by using sizeof
    // minus one.
    char const ascii[] = "abcXYZ09/\\-_:. \t.aB";
    char32_t const wide[] = {U'a', U'Q', U'/', U'.', U'-', U' ', U'\u00e9', U'\u00c9', U'\u4e2d', U'\u0663', U'\u00bd',
                             U'\u2026', U'\u01c5', U'\u03a3', U'\u0434', U'\u0414', U'_', U'\\'};
    std::vector<std::string> texts;
    std::ostringstream input;
    for (int n = 0; n < 600; ++n) {
        bool const is_wide = n % 2;
        // The first 580 texts stay below 30 characters; the last 20 may have up to 299.
        size_t const length = rng() % (n < 580 ? 30 : 300);
        std::u32string text;
        for (size_t i = 0; i < length; ++i)
            text.push_back(is_wide ? wide[rng() % std::size(wide)]
                                   : static_cast<unsigned char>(ascii[rng() % (sizeof ascii - 1)]));
        // A long run of separators pushes weights against the clamp.
        if (n % 50 == 0) text += std::u32string(200, U'/') + U"x";
        std::string utf8 = convert_utf32_to_utf8(u32substring(text));
        // A wide case needs one character outside ASCII to be prepared wide.
        if (is_wide && substring(utf8).is_ascii()) {
            text += U'\u00e9';
            // The UTF-8 must be rebuilt after the change, or the entry and the reference would see
            // different texts.
            utf8 = convert_utf32_to_utf8(u32substring(text));
        }
        texts.push_back(utf8);
        // The first letter tells the reference which rule for capitals to use. Characters follow
        // as decimal numbers, so tabs and spaces in a text cannot upset its splitting. An empty
        // text still sends a line and gets an empty line back.
        input << (is_wide ? 'w' : 'b');
        for (char32_t c : text) input << ' ' << static_cast<uint32_t>(c);
        input << '\n';
    }
    // One Python run answers for all texts, with one line each in the same order.
    std::istringstream expected(test_support::run_python(reference_weights, input.str()));
    memory_arena arena;
    for (size_t n = 0; n < texts.size(); ++n) {
        // Every third text is folded, which must make no difference to its weights.
        filter_entry const entry = make_filter_entry(texts[n], &arena, n % 3 == 0);
        std::string line;
        ASSERT_TRUE(std::getline(expected, line));
        std::ostringstream got;
        // A space goes before each number except the first, to match the output of the reference's
        // join.
        for (int w : weights_of(entry)) got << (got.tellp() > 0 ? " " : "") << w;
        EXPECT_EQ(got.str(), line) << "text " << n << ": " << texts[n];
    }
}

TEST(make_filter_entry, normalised_forms) {
    struct entry_case {
        char const* text;
        bool fold;
        std::u32string match;
        bool wide;
    };
    // Tabs, line breaks and backslashes are replaced whether or not folding is on; folding affects
    // letter case alone. Text outside ASCII makes the entry wide.
    entry_case const cases[] = {
        {"", false, U"", false},
        {"Ab\tc\nd\re f", false, U"Ab c d e f", false},
        {"Dir\\Sub\\File.TXT", true, U"dir/sub/file.txt", false},
        {"Dir\\Sub\\File.TXT", false, U"Dir/Sub/File.TXT", false},
        {"\xc3\x89t\xc3\xa9\\X\tY", true, U"\u00e9t\u00e9/x y", true},
        {"\xc3\x89t\xc3\xa9\\X\tY", false, U"\u00c9t\u00e9/X Y", true},
        {"\xce\xa3\xe4\xb8\xad", true, U"\u03c3\u4e2d", true},
    };
    for (auto const& c : cases) {
        memory_arena arena;
        filter_entry const entry = make_filter_entry(c.text, &arena, c.fold);
        // text keeps the input as it was; the replacements show up in match alone.
        EXPECT_EQ(std::string(entry.text, entry.text_length), c.text);
        EXPECT_EQ(match_of(entry), c.match) << c.text;
        EXPECT_EQ((entry.flags & filter_entry::wide) != 0, c.wide) << c.text;
    }
}

// By the reference, 'B' in "aBc" weighs 1 + 2 - 85 = -82 and 'c' weighs 2 + 2 - 1 = 3. Taken from
// the folded "abc", the 'b' would lose its word-start penalty and the folded entry would no longer
// agree with the plain one.
TEST(make_filter_entry, weights_come_from_the_text_before_folding) {
    memory_arena arena;
    filter_entry const folded = make_filter_entry("aBc", &arena, true);
    filter_entry const plain = make_filter_entry("aBc", &arena, false);
    EXPECT_EQ(match_of(folded), U"abc");
    EXPECT_EQ(weights_of(folded), weights_of(plain));
    // The capital is a word start of its own.
    EXPECT_LT(folded.weights[1], folded.weights[2]);
}

TEST(make_filter_entry, long_texts_are_cut_to_65535_bytes) {
    memory_arena arena;
    std::string const ascii(70000, 'x');
    filter_entry const a = make_filter_entry(ascii, &arena, false);
    EXPECT_EQ(a.text_length, 65535);
    EXPECT_EQ(a.match_length, 65535);
    EXPECT_EQ(std::string(a.text, a.text_length), ascii.substr(0, 65535));

    // 'e' then two-byte letters: the cut falls inside the last one, which is
    // dropped from the match text.
    std::string wide = "e";
    while (wide.size() < 70000) wide += "\xc3\xa9";
    filter_entry const w = make_filter_entry(wide, &arena, false);
    EXPECT_EQ(w.text_length, 65535);
    EXPECT_TRUE(w.flags & filter_entry::wide);
    // text_length counts bytes and match_length counts characters: one byte for the 'e' leaves
    // 65534 for 32767 two-byte letters, 32768 characters in all.
    EXPECT_EQ(w.match_length, 1 + (65535 - 1) / 2);
    EXPECT_EQ(match_of(w).back(), U'\u00e9');
}

}  // namespace
