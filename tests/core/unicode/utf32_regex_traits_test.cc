/*
 * Checks a regex traits class for UTF-32 text directly, without compiling a regex. A class name
 * goes through lookup_classname to become a bit mask, and isctype then tests code points against
 * that mask, so the class tests depend on the name lookup working. Case translation, digit values
 * and number parsing are checked apart from the classes. The tests share no state, since each
 * builds its own traits object.
 */
#include "core/unicode/utf32_regex_traits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using traits = utf32_regex_traits;

// The range ends at data() plus size(), so no terminator is involved and an empty name becomes an
// empty range, which has to yield mask 0.
traits::char_class_type lookup(std::u32string const& name) {
    return traits().lookup_classname(name.data(), name.data() + name.size());
}

TEST(utf32_regex_traits, class_names) {
    // Masks are sets of bits, and some rows are unions of others: alnum 0x60 is alpha 0x20 plus
    // digit 0x40, graph 0xe0 adds punct 0x80 to that, and w 0x460 adds 0x400 to alnum. Moving one
    // bit therefore changes several rows.
    struct {
        std::u32string name;
        traits::char_class_type mask;
    } const cases[] = {
        {U"alnum", 0x60}, {U"alpha", 0x20}, {U"blank", 0x200},  {U"cntrl", 0x4},     {U"d", 0x40},    {U"digit", 0x40},
        {U"graph", 0xe0}, {U"h", 0x1000},   {U"l", 0x10},       {U"lower", 0x10},    {U"print", 0x2}, {U"punct", 0x80},
        {U"s", 0x1},      {U"space", 0x1},  {U"u", 0x8},        {U"unicode", 0x800}, {U"upper", 0x8}, {U"v", 0x2000},
        {U"w", 0x460},    {U"word", 0x460}, {U"xdigit", 0x100},
        // Found through the lower-case retry, or not at all.
        {U"Digit", 0x40}, {U"SPACE", 0x1},  {U"W", 0x460},      {U"DIGITS", 0},      {U"digits", 0},  {U"", 0},
        {U"alnu", 0},     {U"x", 0},        {U"unicodes", 0},   {U"\u0130", 0},      {U"alph\u0100", 0},
    };
    for (auto const& c : cases)
        EXPECT_EQ(lookup(c.name), c.mask)
            << testing::PrintToString(std::vector<uint32_t>(c.name.begin(), c.name.end()));
}

TEST(utf32_regex_traits, class_tests) {
    struct {
        char const* name;
        std::u32string accepted;
        std::u32string rejected;
    } const cases[] = {
        {"space", U"\t\n\v\f\r \u0085\u00A0\u2028\u2029\u3000", U"\u000E\u200Ba"},
        {"blank", U" \u00A0\u3000", U"\t\n"},
        {"w", U"aZ\u00E9\u0301\u0903\u20DD9\u0663_\u4E00", U"- \u2028$"},
        {"alpha", U"aZ\u01C5\u02B0\u05D0", U"1_\u0301"},
        {"alnum", U"a1\u0663", U"_-"},
        {"digit", U"09\u0663", U"a\u00B2\u2160"},
        {"upper", U"AZ\u00C0", U"a\u01C5"},
        {"lower", U"az\u00DF", U"A"},
        {"cntrl", U"\x01\x7F\u0085", U"\u00AD "},
        {"print", U"a \u00AD\u0378", std::u32string(U"\x01\x7F") + char32_t(0xD800)},
        {"punct", U"_-()!\u00AB\u00BB", U"$+a"},
        {"graph", U"a1!", U" $"},
        {"xdigit", U"09afAF", U"gG\uFF10"},
        {"h", U"\t \u00A0\u1680\u2000\u200A\u202F\u205F\u3000", U"\n\u200B\u2028"},
        {"v", U"\n\v\f\r\u0085\u2028\u2029", U"\t \u00A0"},
        {"unicode", U"\u0100\u4E00\U0001F600", U"a\u00FF"},
    };
    traits const t;
    for (auto const& c : cases) {
        std::u32string const name(c.name, c.name + std::char_traits<char>::length(c.name));
        traits::char_class_type const mask = lookup(name);
        // A mask of 0 accepts nothing, so the rejected characters would pass for a name that was
        // not found. Stopping here keeps that from hiding a failed lookup.
        ASSERT_NE(mask, 0u) << c.name;
        for (char32_t cp : c.accepted) EXPECT_TRUE(t.isctype(cp, mask)) << c.name << " U+" << std::hex << uint32_t(cp);
        for (char32_t cp : c.rejected) EXPECT_FALSE(t.isctype(cp, mask)) << c.name << " U+" << std::hex << uint32_t(cp);
    }
}

TEST(utf32_regex_traits, a_mask_of_several_classes_accepts_what_any_of_them_accepts) {
    traits const t;
    // Masks combine with bitwise OR, here 0x40 | 0x1 = 0x41, and a code point needs to match just
    // one of the bits.
    traits::char_class_type const digit_or_space = lookup(U"digit") | lookup(U"space");
    EXPECT_TRUE(t.isctype(U'7', digit_or_space));
    EXPECT_TRUE(t.isctype(U'\t', digit_or_space));
    EXPECT_FALSE(t.isctype(U'x', digit_or_space));
    EXPECT_FALSE(t.isctype(U'x', 0));
}

}  // namespace

namespace {

TEST(utf32_regex_traits, unassigned_code_points_are_in_no_letter_digit_word_or_punctuation_class) {
    traits const t;
    // U+0378 is unassigned; U+1F971 was assigned only after the tables'
    // Unicode version, and U+10FFFF never is.
    for (char32_t cp : {char32_t(0x0378), char32_t(0x1F971), char32_t(0x10FFFF)}) {
        for (char const* name : {"w", "alpha", "alnum", "upper", "lower", "digit", "punct", "graph"}) {
            std::u32string const wide(name, name + std::char_traits<char>::length(name));
            EXPECT_FALSE(t.isctype(cp, lookup(wide))) << name << " U+" << std::hex << uint32_t(cp);
        }
        // The print bit 0x2 is separate from the graph bits 0xe0, which is how a code point can be
        // printable here and still not be graph.
        EXPECT_TRUE(t.isctype(cp, lookup(U"print"))) << std::hex << uint32_t(cp);
    }
    // The class numbers themselves keep their old answer for them.
    EXPECT_EQ(get_char_class(0x0378), 0);
}

TEST(utf32_regex_traits, case_translation_and_digit_values) {
    traits const t;
    // The mappings need not be inverses: U+212A lowers to k but is its own upper case. U+10428 to
    // U+10400 would fail if a value were cut to 16 bits.
    struct {
        char32_t c, lower, upper;
    } const cases[] = {
        {U'a', U'a', U'A'},        {U'Z', U'z', U'Z'},          {U'1', U'1', U'1'},
        {U'\u00E9', U'\u00E9', U'\u00C9'}, {U'\u00C9', U'\u00E9', U'\u00C9'}, {U'\u03C3', U'\u03C3', U'\u03A3'},
        {U'\u212A', U'k', U'\u212A'},   {U'\U00010428', U'\U00010428', U'\U00010400'},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(t.tolower(c.c), c.lower) << std::hex << uint32_t(c.c);
        // Matching without case folds to lower case, so the lower column serves for both
        // functions, while plain translate must return its argument unchanged.
        EXPECT_EQ(t.translate_nocase(c.c), c.lower) << std::hex << uint32_t(c.c);
        EXPECT_EQ(t.toupper(c.c), c.upper) << std::hex << uint32_t(c.c);
        EXPECT_EQ(t.translate(c.c), c.c);
    }
    EXPECT_EQ(t.value(U'7', 10), 7);
    EXPECT_EQ(t.value(U'f', 16), 15);
    EXPECT_EQ(t.value(U'F', 16), 15);
    // A digit has to be below the radix, so 8 has no value in radix 8. U+0663 below has none
    // either, although the digit class accepts it.
    EXPECT_EQ(t.value(U'8', 8), -1);
    EXPECT_EQ(t.value(U'g', 16), -1);
    EXPECT_EQ(t.value(U'\u0663', 10), -1);
    std::u32string const digits = U"123x";
    char32_t const* p = digits.data();
    // The pointer is taken by reference and moved past the digits read: 1, 12, 123, then a stop at
    // x, leaving p at offset 3.
    EXPECT_EQ(t.toi(p, digits.data() + digits.size(), 10), 123);
    EXPECT_EQ(p, digits.data() + 3);
}

}  // namespace
